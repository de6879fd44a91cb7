#pragma once
// The XML form of a document's persisted properties:
//     <object class="TExample">
//       <property name="Title" type="string" kind="18" value="..."/>
//       <property name="Keywords" type="TStrings" kind="7"><line>one</line></property>
//       <property name="Links" type="TLinkItems" kind="7"><item type="TLinkItem">...</item></property>
//       <property name="Summary" type="TSummary" kind="7"><property .../></property>
//     </object>
// Numbers are written and read in the C locale. On import a property whose kind in the file
// does not match its real type is skipped.

#include <QByteArray>
#include <QObject>

namespace zb {

QByteArray ExportToXml(const QObject &object);
// Raises EStorageError when the text is no well-formed XML.
void ImportFromXml(const QByteArray &xml, QObject &target);

} // namespace zb
