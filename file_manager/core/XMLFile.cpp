#include "file_manager/core/XMLFile.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>

#include "platform/paths.h"

namespace {

constexpr QChar kQuote = QLatin1Char('\'');
constexpr QChar kBlank = QLatin1Char(' ');

// Text made only of XML white space: between elements it is no content.
bool isBlank(const QString& text) {
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
  });
}

}  // namespace

int CXMLFile::Create() {
  created_ = true;
  return 1;
}

void CXMLFile::Close() {}

int CXMLFile::LoadXML(const QString& path) {
  if (!created_) return 0;
  QFile file(kv::resolvePath(path));
  if (!file.open(QIODevice::ReadOnly)) return 0;

  QXmlStreamReader xml(&file);
  xml.setNamespaceProcessing(false);

  std::vector<CListElement> lines;
  int depth = 0;                // elements open
  bool sawRoot = false;         // the document element has started
  bool rootHasContent = false;  // the root holds anything but blanks
  QString pending;              // text not yet added to the line; one piece may come in several parts

  const auto addItem = [this, &rootHasContent](const QString& item) {
    line += item;
    rootHasContent = true;
  };
  const auto flushText = [&pending, &addItem]() {
    if (!isBlank(pending)) addItem(kQuote + pending + kQuote + kBlank);
    pending.clear();
  };

  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (depth == 0 && token != QXmlStreamReader::StartElement) continue;  // outside the root
    switch (token) {
      case QXmlStreamReader::StartElement:
        flushText();
        if (depth == 0) {
          // The root's line: its name only.
          sawRoot = true;
          line = xml.qualifiedName().toString();
          rootFlag = 1;
          rootHasContent = false;
        } else {
          // A child element closes the line being built and starts its own.
          lines.emplace_back(line, rootFlag);
          rootHasContent = true;
          rootFlag = 0;
          line = xml.qualifiedName().toString() + kBlank;
          for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            line += attribute.qualifiedName().toString() + QLatin1Char('=');
            if (!attribute.value().isEmpty()) line += kQuote + attribute.value().toString() + kQuote + kBlank;
          }
        }
        ++depth;
        break;
      case QXmlStreamReader::EndElement:
        flushText();
        --depth;
        if (depth == 0 && rootHasContent) lines.emplace_back(line, rootFlag);
        break;
      case QXmlStreamReader::Characters:
        if (xml.isCDATA()) {
          flushText();
          addItem(QStringLiteral("#cdata-section "));
        } else {
          pending += xml.text();
        }
        break;
      case QXmlStreamReader::Comment:
        flushText();
        addItem(QStringLiteral("#comment "));
        break;
      case QXmlStreamReader::ProcessingInstruction:
        flushText();
        addItem(xml.processingInstructionTarget().toString() + kBlank);
        break;
      case QXmlStreamReader::EntityReference:
        flushText();
        addItem(xml.name().toString() + kBlank);
        break;
      default: break;
    }
  }
  if (xml.hasError() || !sawRoot) return 0;

  elements = std::move(lines);
  return 1;
}
