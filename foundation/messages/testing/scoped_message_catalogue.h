#pragma once
// For tests: a message catalogue of given messages in a temporary folder,
// used by every CVRKMessageStr made while the object lives.
//
//   ScopedMessageCatalogue catalogue({{100, "Kelvarion"}, {6020, "No reader."}});
//   ScopedMessageCatalogue raw(QByteArray("<broken"));   // a file as written

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <utility>
#include <vector>

#include "foundation/messages/VRKMessageStr.h"

namespace kv::testing {

class ScopedMessageCatalogue {
 public:
  // Elements <MSG ID="number">text</MSG> under a root <MESSAGES>.
  explicit ScopedMessageCatalogue(const std::vector<std::pair<int, QString>>& messages)
      : ScopedMessageCatalogue(document(messages)) {}

  // The catalogue file with exactly these bytes.
  explicit ScopedMessageCatalogue(const QByteArray& content) {
    path_ = dir_.filePath(QStringLiteral("VRKMSG_ENG.XML"));
    QFile file(path_);
    if (file.open(QIODevice::WriteOnly)) file.write(content);
    previous_ = CVRKMessageStr::SetCataloguePath(path_);
  }

  ~ScopedMessageCatalogue() { CVRKMessageStr::SetCataloguePath(previous_); }
  ScopedMessageCatalogue(const ScopedMessageCatalogue&) = delete;
  ScopedMessageCatalogue& operator=(const ScopedMessageCatalogue&) = delete;

  QString path() const { return path_; }

  static QByteArray document(const std::vector<std::pair<int, QString>>& messages) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("MESSAGES"));
    for (const auto& [id, text] : messages) {
      xml.writeStartElement(QStringLiteral("MSG"));
      xml.writeAttribute(QStringLiteral("ID"), QString::number(id));
      xml.writeCharacters(text);
      xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
  }

 private:
  QTemporaryDir dir_;
  QString path_;
  QString previous_;
};

}  // namespace kv::testing
