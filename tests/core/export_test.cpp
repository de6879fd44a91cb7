// Tree exports: which nodes are written, the workbook layout, CSV quoting and RTF text.

#include "data/qvUtilsExport.h"
#include "data/qvWorkbookParts.h"
#include "WorkbookReader.h"
#include "QStringPrinter.h"

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <zip.h>

using namespace qv;

namespace {

// host (no data) > two pages > one link below the first page.
std::unique_ptr<QStandardItemModel> SiteTree()
{
    auto model = std::make_unique<QStandardItemModel>();
    model->setHorizontalHeaderLabels({"Address", "Title", "Status"});
    auto row = [](const QStringList &cells) {
        QList<QStandardItem *> items;
        for (const QString &c : cells)
            items << new QStandardItem(c);
        return items;
    };
    auto host = row({"example.test", "", ""});
    host[0]->setData(false, kNodeHasDataRole);
    model->appendRow(host);
    auto page = row({"http://example.test/a-very-long-address/that-is-wider.html", "Say \"hi\"; now", "200"});
    host[0]->appendRow(page);
    host[0]->appendRow(row({"http://example.test/b.html", "B", "404"}));
    page[0]->appendRow(row({"http://example.test/c.html", "C", "200"}));
    return model;
}

QByteArray ZipEntry(const QString &file, const char *entry)
{
    int error = 0;
    zip_t *zip = zip_open(file.toUtf8().constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray bytes;
    zip_stat_t st;
    if (zip_stat(zip, entry, 0, &st) == 0) {
        zip_file_t *f = zip_fopen(zip, entry, 0);
        bytes.resize(qsizetype(st.size));
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
    }
    zip_close(zip);
    return bytes;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Catches nodes of the wrong level, folder nodes in tables, and a text list that skips them.
TEST(TreeExport, LevelsAndNodesWithoutData)
{
    auto tree = SiteTree();
    const TExportTable all = CollectTree(*tree, -1);
    ASSERT_EQ(all.Rows.size(), 3);
    EXPECT_EQ(all.Rows[1].Cells[0], "http://example.test/c.html") << "tree order";
    const TExportTable second = CollectTree(*tree, 1);
    ASSERT_EQ(second.Rows.size(), 2);
    EXPECT_EQ(second.Rows[1].Cells[2], "404");
    EXPECT_EQ(CollectTreeTextList(*tree, 0), QStringList({"example.test"}));
    EXPECT_EQ(CollectTreeTextList(*tree, -1).size(), 4);
}

// Catches a workbook that does not open, missing cells, uncapped or unfitted columns,
// details that are not grouped under their master row.
TEST(TreeExport, WorkbookLayout)
{
    QTemporaryDir dir;
    auto tree = SiteTree();
    QStandardItemModel detail;
    detail.setHorizontalHeaderLabels({"Link", "Anchor"});
    TExportTable table = CollectTrees(*tree, detail, 1, [&](const QModelIndex &master) {
        detail.removeRows(0, detail.rowCount());
        if (master.data().toString().endsWith("b.html"))
            detail.appendRow({new QStandardItem("http://example.test/"), new QStandardItem("Home")});
    });
    ASSERT_EQ(table.Rows.size(), 2);
    EXPECT_TRUE(table.Rows[0].DetailCaptions.isEmpty());
    EXPECT_EQ(table.Rows[1].DetailRows.size(), 1);

    const QString file = dir.filePath("export.xlsx");
    QFile::copy(":/html/DEF_LOGO.JPG", dir.filePath("logo.jpg"));
    WriteWorkbookFile(file, "Site [check]", table, {dir.filePath("logo.jpg"), "<b>Header</b> &amp; more", "<p>Footer</p>"});
    const QByteArray sheet = ZipEntry(file, "xl/worksheets/sheet1.xml");
    const QByteArray strings = ZipEntry(file, "xl/sharedStrings.xml");
    const QByteArray book = ZipEntry(file, "xl/workbook.xml");
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_TRUE(book.contains("name=\"Site _check_\""));
    for (const char *text : {"Address", "Site [check]", "Header &amp; more", "Footer", "Say \"hi\"; now", "Anchor", "Home"})
        EXPECT_TRUE(strings.contains(text) || strings.contains(QByteArray(text).replace("\"", "&quot;"))) << text;
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"B3:D3\"/>"));
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"C1:D1\"/>"));
    // rows 6 and 7 are pages, 8-9 the detail block, footer two rows below the last row
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"B11:D11\"/>"));
    EXPECT_TRUE(QRegularExpression("<row r=\"8\"[^>]*outlineLevel=\"1\"").match(QString::fromUtf8(sheet)).hasMatch());
    EXPECT_FALSE(QRegularExpression("<row r=\"7\"[^>]*outlineLevel").match(QString::fromUtf8(sheet)).hasMatch());
    EXPECT_TRUE(sheet.contains("<drawing ")) << "logo placed";
    // widths: the address column is capped at 20, the status column fitted to "Status"
    EXPECT_TRUE(sheet.contains("<col min=\"2\" max=\"2\" width=\"20.7109375\""));
    EXPECT_TRUE(sheet.contains("<col min=\"4\" max=\"4\" width=\"7.7109375\""));

    EXPECT_THROW(WriteWorkbookFile(dir.filePath("no/such/dir/x.xlsx"), "T", table, {}), std::runtime_error);
}

namespace {

// The texts of the shared strings as a spreadsheet reads them ("_xHHHH_" is the character);
// a failure text when the part is no well-formed XML.
QStringList SharedTexts(const QByteArray &xml)
{
    QStringList texts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"t")
            texts << reader.readElementText();
    if (reader.hasError())
        return {QStringLiteral("not well-formed: ") + reader.errorString()};
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    for (QString &text : texts) {
        QString decoded;
        qsizetype from = 0;
        for (auto it = escape.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            decoded += QStringView(text).mid(from, m.capturedStart() - from);
            decoded += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
            from = m.capturedEnd();
        }
        text = decoded + text.mid(from);
    }
    return texts;
}

} // namespace

// Catches page texts that make the workbook's XML ill-formed (non-characters) or that a
// spreadsheet reads as another text (a literal "_x0041_" shown as "A").
TEST(TreeExport, WorkbookCellsKeepTheirTextAndTheXmlWellFormed)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a\uFFFEb\uFFFF"), QStringLiteral("ab")},
        {QStringLiteral("c\U0010FFFFd\uFDD0\uFDEFe"), QStringLiteral("cde")},
        {QStringLiteral("_x0041_ and _X0041_"), QStringLiteral("_x0041_ and _X0041_")},
        {QStringLiteral("tab\tline\ncontrol\x01"), QStringLiteral("tab\tline\ncontrol\x01")},
        {QStringLiteral("\U0001F600 stays"), QStringLiteral("\U0001F600 stays")},
        // Overlapping runs: the second "_x0042_" begins with the first one's closing "_".
        {QStringLiteral("_x0041_x0042_"), QStringLiteral("_x0041_x0042_")},
    };
    TExportTable table;
    table.Captions = {QStringLiteral("Text")};
    for (const auto &[text, shown] : cases)
        table.Rows.append(TExportRow{{text}, {}, {}});
    QTemporaryDir dir;
    const QString file = dir.filePath("texts.xlsx");
    WriteWorkbookFile(file, "Texts", table, {});
    const QStringList texts = SharedTexts(ZipEntry(file, "xl/sharedStrings.xml"));
    for (const auto &[text, shown] : cases)
        EXPECT_TRUE(texts.contains(shown)) << text.toStdString() << "\n" << texts.join(u'|').toStdString();
}

namespace {

// Where a cut text and the text it was cut from part; -1 when the cut is a prefix of it.
qsizetype PartsFrom(const QString &cut, const QString &whole)
{
    for (qsizetype i = 0; i < cut.size(); ++i)
        if (i >= whole.size() || cut[i] != whole[i])
            return i;
    return -1;
}

} // namespace

// Catches cells longer than a workbook holds written empty (the library refuses them without a
// word) or cut where a spreadsheet or the library still counts too many characters, a surrogate
// pair split at the cut, and cut cells the export does not name.
TEST(TreeExport, WorkbookCellsLongerThanACellHoldsAreCutAndNamed)
{
    if (!test::HaveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/install-deps installs it)";
    const QString smile = QStringLiteral("\U0001F600");
    const struct { const char *name; QString text; qsizetype kept; } cases[] = {
        {"ASCII 40,000", QString(40000, u'a'), 32767},
        {"exactly 32,767", QString(32767, u'b'), 32767},
        {"32,768", QString(32768, u'c'), 32767},
        {"pair across the limit", QString(32766, u'd') + smile + "tail", 32766},
        {"pair just inside", QString(32765, u'e') + smile + "tail", 32767},
        {"CJK 40,000", QString(40000, QChar(0x4E2D)), 32767},
        {"a million", QString(1000000, u'f'), 32767},
    };
    TExportTable table;
    table.Captions = {QStringLiteral("Text"), QStringLiteral("Note")};
    for (const auto &c : cases)
        table.Rows.append(TExportRow{{c.text, QString::fromLatin1(c.name)}, {}, {}});
    QTemporaryDir dir;
    const QString file = dir.filePath("long.xlsx");
    // The title goes into cells merged over B3:C3.
    const QStringList cut = WriteWorkbookFile(file, QString(40000, u'T'), table, {});

    EXPECT_EQ(cut, QStringList({"B3", "B6", "B8", "B9", "B10", "B11", "B12"}));
    const QJsonObject cells = test::ReadWorkbook(file)["cells"].toObject();
    EXPECT_TRUE(cells["B3"].toString() == QString(32767, u'T')) << cells["B3"].toString().size();
    for (int r = 0; r < int(std::size(cases)); ++r) {
        const QString name = QStringLiteral("B%1").arg(r + 6);
        const QString written = cells[name].toString();
        EXPECT_EQ(written.size(), cases[r].kept) << cases[r].name;
        EXPECT_EQ(PartsFrom(written, cases[r].text), -1) << cases[r].name;
        EXPECT_EQ(cells[QStringLiteral("C%1").arg(r + 6)].toString(), cases[r].name) << "the row goes on";
    }
}

// Catches a cut that counts the characters a spreadsheet shows but not the escapes the file
// needs for "_xHHHH_" texts, which the library then refuses: the cell stays empty.
TEST(TreeExport, WorkbookCellOfEscapeLikeTextsIsCutToWhatTheLibraryTakes)
{
    QString text;
    while (text.size() < 35000)
        text += QStringLiteral("_x0041_");
    TExportTable table;
    table.Captions = {QStringLiteral("Text")};
    table.Rows.append(TExportRow{{text}, {}, {}});
    QTemporaryDir dir;
    const QString file = dir.filePath("escapes.xlsx");
    EXPECT_EQ(WriteWorkbookFile(file, "Escapes", table, {}), QStringList{"B6"});
    QString written;
    for (const QString &t : SharedTexts(ZipEntry(file, "xl/sharedStrings.xml")))
        if (t.startsWith(QStringLiteral("_x0041_")))
            written = t;
    // Each run of seven takes thirteen characters of the file.
    EXPECT_GT(written.size(), 17000);
    EXPECT_EQ(PartsFrom(written, text), -1);
}

// Catches a sheet the library refuses (a name that starts or ends with an apostrophe, as a file
// name the user gives may), which left the export without a sheet to write to, and a name cut
// inside a surrogate pair or past the 31 characters a spreadsheet counts.
TEST(TreeExport, SheetNamesTheFormatAccepts)
{
    const QString smile = QStringLiteral("\U0001F600");
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("'Report'"), QStringLiteral("Report")},
        {QStringLiteral(" ' x ' "), QStringLiteral("x")},
        {QStringLiteral("it's"), QStringLiteral("it's")},
        {QStringLiteral("a[b]:c*d?e/f\\g\x01h"), QStringLiteral("a_b__c_d_e_f_g_h")},
        {QStringLiteral("x\uFFFEy"), QStringLiteral("xy")},
        {smile.repeated(20), smile.repeated(15)},
        {QString(40, u'n'), QString(31, u'n')},
        {QStringLiteral("'"), QStringLiteral("Sheet1")},
    };
    for (const auto &[title, name] : cases)
        EXPECT_EQ(QString::fromUtf8(SheetName(title)), name) << title.toStdString();

    QTemporaryDir dir;
    TExportTable table;
    table.Captions = {QStringLiteral("Text")};
    EXPECT_NO_THROW(WriteWorkbookFile(dir.filePath("quoted.xlsx"), "'Report'", table, {}));
    EXPECT_TRUE(ZipEntry(dir.filePath("quoted.xlsx"), "xl/workbook.xml").contains("name=\"Report\""));
}

// Catches a cell the library refuses passing as written, and the half-written workbook of a
// failed export left behind as if it were the export.
TEST(TreeExport, CellTheLibraryRefusesFailsTheExport)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("refused.xlsx");
    {
        TWorkbook wb(file);
        lxw_worksheet *sheet = wb.AddSheet(QStringLiteral("T"));
        wb.WriteText(sheet, 0, 1, QStringLiteral("kept"), nullptr);
        // One row past the last a sheet has.
        EXPECT_THROW(wb.WriteText(sheet, 1048576, 1, QStringLiteral("x"), nullptr), std::runtime_error);
        EXPECT_THROW(wb.WriteNumber(sheet, 1048576, 1, 1.0, nullptr), std::runtime_error);
        EXPECT_THROW(wb.MergeCells(sheet, 1048576, 1, 2, QStringLiteral("x"), nullptr), std::runtime_error);
    }
    EXPECT_FALSE(QFile::exists(file));
}

// Catches fields that break the ";" columns (or the "," ones of a spreadsheet that reads the
// file comma-separated), quotes that are not doubled, and cells a spreadsheet would run as formulas.
TEST(TreeExport, CsvQuoting)
{
    const struct { const char *in; const char *out; } cases[] = {
        {"plain", "plain"}, {"two words", "\"two words\""}, {"a;b", "\"a;b\""},
        {"say \"x\"", "\"say \"\"x\"\"\""}, {"line\nbreak", "\"line\nbreak\""}, {"", ""},
        // Cells from pages that a spreadsheet would run; numbers stay numbers.
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""}, {"+cmd", "\"'+cmd\""}, {"-2+3", "\"'-2+3\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""}, {"-5", "-5"}, {"+3.25", "+3.25"}, {"a=b", "a=b"},
        // Read comma-separated, an unquoted "x,=1+1" gives the formula cell "=1+1".
        {"x,=1+1", "\"x,=1+1\""}, {"a,b", "\"a,b\""}, {"3,5", "\"3,5\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CsvField(c.in), c.out) << c.in;

    QTemporaryDir dir;
    auto tree = SiteTree();
    WriteCsvFile(dir.filePath("x.csv"), CollectTree(*tree, 2));
    EXPECT_EQ(ReadAll(dir.filePath("x.csv")), "Address;Title;Status\nhttp://example.test/c.html;C;200\n");
}

TEST(TreeExport, RtfDocumentHoldsTheTable)
{
    QTemporaryDir dir;
    auto tree = SiteTree();
    TExportTable table = CollectTree(*tree, -1);
    table.Rows[0].Cells[1] = QString::fromUtf8("Gr\u00fc\u00dfe {x}");
    WriteRtfFile(dir.filePath("x.rtf"), "Links", table, {":/html/OK.PNG", "Head", "Foot"});
    const QByteArray rtf = ReadAll(dir.filePath("x.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.endsWith("}\n"));
    EXPECT_TRUE(rtf.contains("Gr\\u252?\\u223?e \\{x\\}\\cell"));
    EXPECT_TRUE(rtf.contains("\\pngblip"));
    EXPECT_EQ(rtf.count("\\row"), 4);
    EXPECT_EQ(rtf.count('{'), rtf.count('}') + 0) << "balanced groups";
}
