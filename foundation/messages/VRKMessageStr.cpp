/*
 * Loads the XML message catalogue into a list of ID and text pairs and serves messages from it to
 * callers, message boxes and the output list. The constructor reads the file once, and later
 * lookups work on the loaded list. Message box calls by number resolve the text, then the caption,
 * and end in the overload that shows the box. The catalogue path and the clock are settings shared
 * by all objects, so a path must be set before an object is constructed to affect its loading.
 */
#include "foundation/messages/VRKMessageStr.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdarg>
#include <utility>

#include "foundation/shared_data/VRKFileDirUtility.h"
#include "platform/message_traits.h"
#include "platform/paths.h"

namespace {

// The longest text VRKGetMessageEx makes.
constexpr qsizetype kMaxFormattedLength = 511;

QString& cataloguePathSetting() {
  static QString path;
  return path;
}

std::function<QTime()>& clockSetting() {
  static std::function<QTime()> clock;
  return clock;
}

QTime now() {
  const std::function<QTime()>& clock = clockSetting();
  return clock ? clock() : QTime::currentTime();
}

// Text made only of XML white space. Such text between elements is not part
// of the document's content.
bool isBlank(const QString& text) {
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
  });
}

void showParseError(int code, const QString& reason) {
  kv::showMessageBox(QStringLiteral("XML Parse Error 0x%1 : %2").arg(QString::number(code, 16), reason), QString(),
                     kv::Buttons::Ok, kv::Icon::Stop);
}

}  // namespace

CVRKMessageStr::CVRKMessageStr() { LoadXMLFile(CataloguePath()); }

CVRKMessageStr::~CVRKMessageStr() = default;

QString CVRKMessageStr::CataloguePath() {
  // An empty setting means the default file below the program's directory, so setting an empty
  // path restores it.
  const QString& set = cataloguePathSetting();
  if (!set.isEmpty()) return kv::resolvePath(set);
  return kv::resolvePath(CVRKFileDirUtility().GetExeModuleDirectory() + QStringLiteral("XML/VRKMSG_ENG.XML"));
}

QString CVRKMessageStr::SetCataloguePath(const QString& path) {
  // The previous path is returned so that the caller can put it back later; SetClock works the
  // same way, and an empty function there returns to the system time.
  return std::exchange(cataloguePathSetting(), path);
}

std::function<QTime()> CVRKMessageStr::SetClock(std::function<QTime()> clock) {
  return std::exchange(clockSetting(), std::move(clock));
}

// Reads every element that carries an "ID" attribute, with its text (the
// text of the element and all its descendants), in document order. A file
// that does not parse to its end gives nothing.
int CVRKMessageStr::LoadXMLFile(const QString& path) {
  // The old content goes first, so a failed load leaves no messages at all instead of outdated
  // ones.
  loaded_ = false;
  entries_.clear();

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    showParseError(static_cast<int>(file.error()), file.errorString());
    return 0;
  }

  QXmlStreamReader xml(&file);
  xml.setNamespaceProcessing(false);
  // Entries are collected locally and moved into the object only after the parse has reached its
  // end without error.
  std::vector<Entry> entries;
  std::vector<int> open;  // per open element: its entry, or -1
  QString pending;        // character data not yet given to the open elements

  // Text goes to each open element that has an ID, not just the innermost. With B inside A, both
  // having IDs, the text of B is also part of A.
  const auto addText = [&entries, &open](const QString& text) {
    for (int index : open) {
      if (index >= 0) entries[static_cast<size_t>(index)].text += text;
    }
  };
  const auto flush = [&pending, &addText]() {
    if (!isBlank(pending)) addText(pending);
    pending.clear();
  };

  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartElement: {
        // Pending text must be handed out before the new element is pushed, or it would also be
        // added to that element. The flush before the pop likewise gives an element its last text
        // while it is still open.
        flush();
        int index = -1;
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
          if (attribute.qualifiedName() == QLatin1String("ID")) {
            entries.push_back({attribute.value().toString(), QString()});
            index = static_cast<int>(entries.size()) - 1;
            break;
          }
        }
        open.push_back(index);
        break;
      }
      case QXmlStreamReader::EndElement:
        flush();
        if (!open.empty()) open.pop_back();
        break;
      case QXmlStreamReader::Characters:
        if (xml.isCDATA()) {
          // CDATA is added directly and so is kept even when blank, while ordinary blank text is
          // dropped. The flush before it keeps the two in document order.
          flush();
          addText(xml.text().toString());
        } else {
          pending += xml.text();
        }
        break;
      default: flush(); break;
    }
  }
  if (xml.hasError()) {
    showParseError(static_cast<int>(xml.error()), QStringLiteral("%1 (line %2, column %3)")
                                                      .arg(xml.errorString())
                                                      .arg(xml.lineNumber())
                                                      .arg(xml.columnNumber()));
    return 0;
  }
  entries_ = std::move(entries);
  loaded_ = true;
  return 1;
}

int CVRKMessageStr::GetMessageFromXML(QString& text, const QString& id) const {
  if (!loaded_) return 0;
  // When an ID occurs twice, the first one in the document wins.
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&id](const Entry& e) { return e.id == id; });
  if (it == entries_.end()) return 0;
  text = it->text;
  // The catalogue writes a line break as a backslash followed by the letter n; it becomes a real
  // CR LF here.
  text.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
  return 1;
}

int CVRKMessageStr::VRKGetMessage(QString& text, int id) const {
  return GetMessageFromXML(text, QString::number(id));
}

int CVRKMessageStr::VRKMessageBox(int textId, int captionId, QWidget* owner, kv::Buttons buttons, kv::Icon icon,
                                  kv::Answer defaultButton) const {
  QString text;
  // A missing text or caption returns 0 without showing a box.
  if (!VRKGetMessage(text, textId)) return 0;
  return VRKMessageBox(text, captionId, owner, buttons, icon, defaultButton);
}

int CVRKMessageStr::VRKMessageBox(const QString& text, int captionId, QWidget* owner, kv::Buttons buttons,
                                  kv::Icon icon, kv::Answer defaultButton) const {
  QString caption;
  if (!VRKGetMessage(caption, captionId)) return 0;
  return VRKMessageBox(text, caption, owner, buttons, icon, defaultButton);
}

int CVRKMessageStr::VRKMessageBox(const QString& text, const QString& caption, QWidget* /*owner*/,
                                  kv::Buttons buttons, kv::Icon icon, kv::Answer defaultButton) const {
  return static_cast<int>(kv::showMessageBox(text, caption, buttons, icon, defaultButton));
}

int CVRKMessageStr::VRKMessageToList(int id) {
  QString text;
  // A numbered message goes to the list without a time, and an unknown number adds nothing; only
  // the text overload puts the time in front.
  if (VRKGetMessage(text, id)) AddToOutputList(text);
  return 0;
}

int CVRKMessageStr::VRKMessageToList(const QString& text) {
  const QTime time = now();
  // The text is appended after formatting, so percent signs in it stay as they are. Five past nine
  // gives "09:05:00 ".
  AddToOutputList(QString::asprintf("%02d:%02d:%02d ", time.hour(), time.minute(), time.second()) + text);
  return 0;
}

void CVRKMessageStr::AddToOutputList(const QString& line) {
  const int answer = kv::sendToMain<kv::wm::UM_SET_OUTPUT_LISTBOX>({}, this);

  // The line is dropped when the main window answers 0 or no list is set.
  if (answer != 0 && outputList_ != nullptr) outputList_->addLine(line);
}

void CVRKMessageStr::VRKGetMessageEx(QString& text, const char* format, ...) const {
  if (format == nullptr) {
    text.clear();
    return;
  }
  va_list args;
  va_start(args, format);
  // The arguments must match the format, as with printf. The result is cut to 511 characters after
  // formatting.
  text = QString::vasprintf(format, args).left(kMaxFormattedLength);
  va_end(args);
}
