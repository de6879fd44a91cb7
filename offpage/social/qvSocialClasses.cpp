/*
 * Keeps the saved logins in memory and carries their passwords between clear and sealed form.
 * SetStoredPassword takes the stored text and opens it, or marks the password as locked when that
 * fails; Loaded then counts the locked ones. Each way of writing the store first seals what is
 * still unsealed, in the accounts directly in the store and in those below its web sites alike.
 * Account icons are held in one size and pixel format, and LoadIconToBitmap produces such an icon
 * from a picture file.
 */
#include "qvSocialClasses.h"

#include "qvSocialSeal.h"

#include "persist/qvClassesOwnerOnly.h"
#include "persist/zbProperties.h"
#include "web/ThisAndThatURL.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace qvSocial {

namespace {

QImage EmptyIcon()
{
    QImage image(TSocialAccount::kIconSize, TSocialAccount::kIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A sorted list without duplicates, letter case ignored as host names are.
QStringList SortedUnique(QStringList list)
{
    // Sorting comes first because std::unique merges neighbours only, and both steps must compare
    // alike. From b.org, A.com and a.com two entries remain; which spelling of the equal ones
    // survives is not defined.
    std::sort(list.begin(), list.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
               list.end());
    return list;
}

} // namespace

// ---- TSocialAccount ----

TSocialAccount::TSocialAccount(QObject *parent) : TCollectionItem(parent), FFavIcon(EmptyIcon()) {}

// The host is derived here, so address and web site stay in step as long as the address is changed
// through this method.
void TSocialAccount::SetURL(const QString &value)
{
    FURL = value;
    FWebSite = ExtractHost(value);
}

// Replaces the password whatever its state was, so it also unlocks a locked one. An empty password
// counts as sealed already: there is nothing to seal and the stored text stays empty.
void TSocialAccount::SetPassword(const QString &value)
{
    FPassword = value;
    FPasswordLocked = false;
    FPasswordSealed = value.isEmpty();
    FStoredPassword.clear();
}

void TSocialAccount::SetStoredPassword(const QString &value)
{
    FStoredPassword = value;
    // Starts from the state of a password that opens without trouble; the branches below correct
    // it for a clear or a locked one. In the sealed cases the stored text is kept, so the next
    // save writes it back unchanged.
    FPasswordLocked = false;
    FPasswordSealed = true;
    FPassword.clear();
    if (value.isEmpty())
        return;
    if (!IsSealedText(value)) {
        // A clear password of an older file: sealed at the next save.
        FPassword = value;
        FStoredPassword.clear();
        FPasswordSealed = false;
    } else if (!OpenSealedPassword(value, FPassword)) {
        FPasswordLocked = true;
    }
}

void TSocialAccount::SealPassword()
{
    // A locked password must be left alone: its clear text is not known, and sealing would
    // overwrite the only stored form of it.
    if (FPasswordSealed || FPasswordLocked)
        return;
    // The qualified name is needed, as the method hides the free function of the same name. The
    // flag follows afterwards, so an exception here leaves the password due for the next save.
    FStoredPassword = qvSocial::SealPassword(FPassword);
    FPasswordSealed = true;
}

// Keeps the rule that the icon is never null and has the fixed size and format. The aspect ratio
// is not kept: a 32 x 16 picture is squeezed to 16 x 16.
void TSocialAccount::SetFavIcon(const QImage &image)
{
    if (image.isNull()) {
        FFavIcon = EmptyIcon();
        return;
    }
    QImage icon = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (icon.size() != QSize(kIconSize, kIconSize))
        icon = icon.scaled(kIconSize, kIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FFavIcon = icon;
}

// One pixel that is not fully transparent is enough to count as an icon.
bool TSocialAccount::HasFavIcon() const
{
    for (int y = 0; y < FFavIcon.height(); ++y)
        for (int x = 0; x < FFavIcon.width(); ++x)
            if (qAlpha(FFavIcon.pixel(x, y)) != 0)
                return true;
    return false;
}

QByteArray TSocialAccount::GetFavIconData() const
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    FFavIcon.save(&buffer, "PNG");
    return png;
}

// Bytes that are not a readable PNG, an empty array included, give the transparent icon instead of
// an error.
void TSocialAccount::SetFavIconData(const QByteArray &png)
{
    QImage image;
    SetFavIcon(image.loadFromData(png, "PNG") ? image : QImage());
}

void TSocialAccount::Assign(const TCollectionItem &source)
{
    TCollectionItem::Assign(source);
    // Throws std::bad_cast if the source is another kind of item. The password fields are copied
    // directly after the base's part, because SetPassword would clear the lock and the stored
    // text; a locked password thus stays locked in the copy.
    const auto &account = dynamic_cast<const TSocialAccount &>(source);
    FPassword = account.FPassword;
    FStoredPassword = account.FStoredPassword;
    FPasswordLocked = account.FPasswordLocked;
    FPasswordSealed = account.FPasswordSealed;
    FFavIcon = account.FFavIcon;
}

// ---- TSocialWebSite ----

TSocialWebSite::TSocialWebSite(QObject *parent) : TCollectionItem(parent), FAccounts(new TSocialAccounts(this)) {}

// ---- TSocialWebSiteStorage ----

TSocialWebSiteStorage::TSocialWebSiteStorage(QObject *owner)
    : TBaseComponentStorage(owner), FSocialWebSites(new TSocialWebSites(this)), FSocialAccounts(new TSocialAccounts(this))
{
}

void TSocialWebSiteStorage::SetIgnoredSites(const QStringList &value) { FIgnoredSites = SortedUnique(value); }

// Adding a host that is already listed, in whatever letter case, leaves a single entry.
void TSocialWebSiteStorage::AddIgnoredSite(const QString &host) { SetIgnoredSites(FIgnoredSites + QStringList{host}); }

bool TSocialWebSiteStorage::IsIgnoredSite(const QString &host) const
{
    return FIgnoredSites.contains(host, Qt::CaseInsensitive);
}

// Covers the accounts directly in the store, not those below its web sites, which AllAccounts
// adds.
QStringList TSocialWebSiteStorage::WebSites() const
{
    QStringList sites;
    for (const TSocialAccount *account : *FSocialAccounts)
        if (!account->WebSite().isEmpty())
            sites << account->WebSite();
    return SortedUnique(sites);
}

// The pointers still belong to their collections; the list is good only until an account is
// removed.
QList<TSocialAccount *> TSocialWebSiteStorage::AllAccounts() const
{
    QList<TSocialAccount *> accounts;
    for (TSocialAccount *account : *FSocialAccounts)
        accounts << account;
    for (const TSocialWebSite *site : *FSocialWebSites)
        for (TSocialAccount *account : *site->GetAccounts())
            accounts << account;
    return accounts;
}

void TSocialWebSiteStorage::SealPasswords()
{
    for (TSocialAccount *account : AllAccounts())
        account->SealPassword();
}

void TSocialWebSiteStorage::SaveToStream(QIODevice &stream)
{
    // Already sealed accounts are skipped, so sealing again in a nested save costs nothing and
    // changes nothing.
    SealPasswords();
    TBaseComponentStorage::SaveToStream(stream);
}

void TSocialWebSiteStorage::SaveToFile(const QString &fileName)
{
    SealPasswords(); // before the temporary file exists: a missing key leaves nothing behind
    SaveOwnerOnly(*this, fileName);
}

void TSocialWebSiteStorage::ExportToXML(const QString &fileName)
{
    SealPasswords();
    TBaseComponentStorage::ExportToXML(fileName);
}

void TSocialWebSiteStorage::Loaded()
{
    const QList<TSocialAccount *> accounts = AllAccounts();
    // Counted once per load, so the number describes the file as it was read.
    FLockedPasswords = int(std::count_if(accounts.begin(), accounts.end(),
                                         [](const TSocialAccount *account) { return account->PasswordLocked(); }));
}

// ---- LoadIconToBitmap ----

namespace {

// The image of an icon file nearest to 16 x 16 (the exact size when it has one).
bool ReadWindowsIcon(const QString &fileName, QImage &icon)
{
    QImageReader reader(fileName, "ico");
    if (!reader.canRead())
        return false;
    QImage best;
    // The image count can be 0 when the reader cannot tell it; one read is tried even then.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage image = reader.read();
        if (image.isNull())
            continue;
        const auto distance = [](const QImage &candidate) {
            // Compares widths only. Images 32, 16 and 48 wide have distances 16, 0 and 32, so the
            // second is taken; at equal distance the earlier one stays.
            return std::abs(candidate.width() - TSocialAccount::kIconSize);
        };
        if (best.isNull() || distance(image) < distance(best))
            best = image;
    }
    if (best.isNull())
        return false;
    icon = best;
    return true;
}

// Goes by the first bytes and not by the file's extension; nullptr means an unknown format. The
// caller reads 8 bytes, the length of the longest signature here.
const char *PictureFormatOf(const QByteArray &head)
{
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    if (head.startsWith("BM"))
        return "BMP";
    if (head.startsWith(png))
        return "PNG";
    if (head.startsWith("GIF"))
        return "GIF";
    if (head.startsWith("\xFF\xD8"))
        return "JPEG";
    return nullptr;
}

} // namespace

// Tries the file as a Windows icon first and as an ordinary picture after that. On failure the
// caller's bitmap is left untouched.
bool LoadIconToBitmap(const QString &fileName, QImage &bitmap)
{
    QImage picture;
    if (!ReadWindowsIcon(fileName, picture)) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const char *format = PictureFormatOf(file.read(8));
        file.close();
        if (!format || !picture.load(fileName, format))
            return false;
    }
    const QSize size(TSocialAccount::kIconSize, TSocialAccount::kIconSize);
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretches the picture over the whole square, so one that is not square loses its
    // proportions.
    painter.drawImage(QRect(QPoint(0, 0), size), picture);
    // Ended before the image is handed on, so that no painter is active on it when it is copied.
    painter.end();
    bitmap = result;
    return true;
}

} // namespace qvSocial
