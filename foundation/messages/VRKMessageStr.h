#pragma once
// The numbered message catalogue and the reader of quoted values.
//
// Every numbered message of the system lives in "VRKMSG_ENG.XML" in the XML
// folder of the program directory. A CVRKMessageStr is made on the stack for
// one use: it reads the catalogue when it is made, and then shows a message in
// a box (caption: message 100), returns its text, or adds it to the main
// window's output list.
//
// Catalogue format: any element names; a message is an element with an
// attribute named exactly "ID" whose value is the number in decimal without
// leading zeros. The message is the element's text; the two characters "\n"
// in it stand for a line break (returned as CR LF).

#include <QPointer>
#include <QString>
#include <QTime>

#include <functional>
#include <vector>

#include "platform/message_box.h"
#include "platform/output_list.h"

class QWidget;

class CVRKMessageStr {
 public:
  // Reads the catalogue. A catalogue that cannot be read or parsed shows one
  // box "XML Parse Error 0x<code> : <reason>"; every lookup of this object
  // then finds nothing.
  CVRKMessageStr();
  virtual ~CVRKMessageStr();
  CVRKMessageStr(const CVRKMessageStr&) = delete;
  CVRKMessageStr& operator=(const CVRKMessageStr&) = delete;

  // 1 and the message text when the catalogue holds the number, else 0 and
  // `text` unchanged.
  int VRKGetMessage(QString& text, int id) const;
  // The same for a number given as text (matched exactly: "0100" is not 100).
  int GetMessageFromXML(QString& text, const QString& id) const;

  // Message boxes through the platform's box service. The answer is the
  // box's result (kv::Answer as int: Ok 1, Cancel 2, Yes 6, No 7 ...), or 0
  // without a box when a numbered text is missing. Callers pass 100 as the
  // caption number. The owner (the calling window, or null) is accepted as
  // the callers give it; the service places every box over the main window.
  // `defaultButton` (None: the box's own) is the button Enter presses.
  int VRKMessageBox(int textId, int captionId, QWidget* owner = nullptr, kv::Buttons buttons = kv::Buttons::Ok,
                    kv::Icon icon = kv::Icon::None, kv::Answer defaultButton = kv::Answer::None) const;
  int VRKMessageBox(const QString& text, int captionId, QWidget* owner = nullptr,
                    kv::Buttons buttons = kv::Buttons::Ok, kv::Icon icon = kv::Icon::None,
                    kv::Answer defaultButton = kv::Answer::None) const;
  int VRKMessageBox(const QString& text, const QString& caption, QWidget* owner = nullptr,
                    kv::Buttons buttons = kv::Buttons::Ok, kv::Icon icon = kv::Icon::None,
                    kv::Answer defaultButton = kv::Answer::None) const;

  // Output list. The object asks the main window for its output list with
  // kv::UM_SET_OUTPUT_LISTBOX (lParam: this object); the main window answers
  // by calling SetListBoxPtr() with its list (not owned; forgotten when it is
  // destroyed) and returning non-zero. Without a main window, a zero answer
  // or no list, nothing is added. Both return 0.
  //
  // The message text as one line (nothing when the number is missing).
  int VRKMessageToList(int id);
  // "hh:mm:ss <text>" with the local time (see SetClock) as one line.
  int VRKMessageToList(const QString& text);

  // printf-style formatting of a narrow (UTF-8) format, cut at 511 characters.
  void VRKGetMessageEx(QString& text, const char* format, ...) const __attribute__((format(printf, 3, 4)));

  void SetListBoxPtr(kv::OutputList* list) { outputList_ = list; }
  kv::OutputList* GetListBoxPtr() const { return outputList_.data(); }

  // The catalogue file: the program directory's "XML/VRKMSG_ENG.XML", or the
  // path set with SetCataloguePath(). Setting one (tests use their own
  // catalogues) affects every object made afterwards; an empty path restores
  // the installed one. Returns the previous setting.
  static QString CataloguePath();
  static QString SetCataloguePath(const QString& path);

  // The clock of the output-list time stamps; an empty function restores the
  // local time. Returns the previous one.
  static std::function<QTime()> SetClock(std::function<QTime()> clock);

 private:
  struct Entry {
    QString id;
    QString text;
  };

  int LoadXMLFile(const QString& path);
  void AddToOutputList(const QString& line);

  bool loaded_ = false;
  std::vector<Entry> entries_;  // elements with an "ID" attribute, in document order
  QPointer<kv::OutputList> outputList_;
};

// Quoted values of a flattened XML line (see XMLFile.h), e.g.
// "A x='1' y='2' 'text' ". A value cannot hold an apostrophe.
//
// After a key: the key is found where it stands as a whole attribute name
// (outside quoted values, at the start of the line or after a blank or "=",
// and followed by "="). The value is the text between the next two
// apostrophes after the key. Returns the index just past the closing
// apostrophe, counted from the end of the key; -1 (value unchanged) when the
// key or either apostrophe is missing.
int GetData(const QString& line, const QString& key, QString& value);
// From index `start` of the line: the text between the next two apostrophes.
// Returns the index in the line just past the closing apostrophe, or -1
// (value unchanged). Calls with the returned index walk a line's values.
int GetData(const QString& line, int start, QString& value);

#include "platform/message_traits.h"

// lParam the messages object that wants the output list; answers 1 when it got it.
template <> struct kv::MessageTraits<kv::wm::UM_SET_OUTPUT_LISTBOX> : kv::MessageTypes<kv::NoParam, CVRKMessageStr*, int> {};
