#pragma once
// The shipped files as they lie in the program directory, read with a plain
// XML reader element by element, for the checks of the shipped data.

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <ostream>
#include <vector>

#include "platform/paths.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace shipped {

// One element of a shipped file with the name of the element around it.
struct Element {
  QString name;
  QString parent;
  QMap<QString, QString> attributes;

  // An attribute's value; "''" is how the files write an empty text.
  QString value(const QString& key) const {
    const QString text = attributes.value(key);
    return text == QLatin1String("''") ? QString() : text;
  }
  int number(const QString& key) const { return value(key).toInt(); }
  int code(const QString& key) const {
    bool ok = false;
    const int parsed = value(key).toInt(&ok, 16);
    return ok ? parsed : -1;  // "XX": no code
  }
  bool flag(const QString& key) const { return value(key) == QLatin1String("true"); }
};

inline QString ProgramDir() { return kv::executableDirectory() + QLatin1Char('/'); }

// Reads every element of a file; an error text when it is not well-formed
// UTF-8 XML.
inline std::vector<Element> ReadElements(const QString& path, QString* error) {
  std::vector<Element> elements;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot open");
    return elements;
  }
  QXmlStreamReader xml(&file);
  QStringList open;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartDocument() && xml.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
      *error = QStringLiteral("not declared UTF-8");
    if (xml.isStartElement()) {
      Element element{xml.name().toString(), open.isEmpty() ? QString() : open.last(), {}};
      for (const QXmlStreamAttribute& attribute : xml.attributes())
        element.attributes.insert(attribute.name().toString(), attribute.value().toString());
      elements.push_back(element);
      open.append(element.name);
    } else if (xml.isEndElement()) {
      open.removeLast();
    }
  }
  if (xml.hasError()) *error = xml.errorString();
  return elements;
}

inline std::vector<Element> Read(const QString& relativePath) {
  QString error;
  std::vector<Element> elements = ReadElements(ProgramDir() + relativePath, &error);
  EXPECT_TRUE(error.isEmpty()) << relativePath.toStdString() << ": " << error.toStdString();
  return elements;
}

inline std::vector<Element> Section(const std::vector<Element>& elements, const char* section) {
  std::vector<Element> entries;
  for (const Element& element : elements)
    if (element.parent == QLatin1String(section)) entries.push_back(element);
  return entries;
}

struct ControllerType {
  int series = 0;
  int type = 0;
  QString name;
  QString folder() const {
    return QStringLiteral("%1%2").arg(series, 2, 16, QLatin1Char('0')).arg(type, 2, 16, QLatin1Char('0'));
  }
  bool motion() const {
    // The motion-capable types of the two series.
    if (series == 0x82) return QStringLiteral("ABCDab").contains(QChar(type));
    if (series == 0x8A) return QStringLiteral("ABab").contains(QChar(type));
    return false;
  }
};

inline std::vector<ControllerType> ListedTypes() {
  std::vector<ControllerType> types;
  for (const Element& element : Read(QStringLiteral("XML/VRKLIST.XML")))
    if (element.name == QLatin1String("TYPEINFO"))
      types.push_back({element.code(QStringLiteral("series")), element.code(QStringLiteral("type")),
                       element.value(QStringLiteral("name"))});
  return types;
}

}  // namespace shipped
