#pragma once
// What the find and replace dialogs decide, without their windows: the
// search settings and position the owner editor reads and writes while it
// answers, the checks of what the user typed, the found state, the enabling
// of "Replace" and "Change All" and the Change All run.
//
// A form talks to its window through a FindPort (the edits, the focus, the
// two buttons) and to its owner editor only by sent window messages; boxes
// go through the message catalogue and the platform's box service.

#include <QPointer>
#include <QString>

class CVRKDeviceContainer;
class CVRKDeviceEntity;
class QObject;
class QWidget;

namespace kv::find {

// Control ids (the windows' objectNames).
inline constexpr int kFindEdit = 9005;
inline constexpr int kReplaceFindEdit = 9003;
inline constexpr int kReplaceWithEdit = 9014;

// The answers of the owner editors.
inline constexpr int kFound = 999;
inline constexpr int kReplacedMore = 888;

// The fixed texts of the find dialog.
QString NotSupportedText();  // "This instruction is not supported."
QString NotFoundText();      // "Finding string has not found any more."

// The first occurrence of `find` in `text` at or after `start` (exact case)
// is replaced; the position just behind the replacement, or -1 with the text
// unchanged when there is none.
int ReplaceTextOnce(QString& text, const QString& find, const QString& replacement, int start);

// What a form needs of its window.
class FindPort {
 public:
  virtual ~FindPort() = default;
  virtual QString EditText(int id) const = 0;
  virtual void SetEditText(int id, const QString& text) = 0;
  virtual void FocusEdit(int id) = 0;
  // The dialog takes the keyboard focus back after a hit.
  virtual void TakeFocus() {}
  // "Replace" and "Change All" of the replace dialog.
  virtual void EnableReplaceButtons(bool) {}
  // The window that owns the boxes (null: none).
  virtual QWidget* BoxOwner() { return nullptr; }
};

// The search settings shared by both dialogs.
class SearchPosition {
 public:
  SearchPosition(QObject* owner, CVRKDeviceContainer* deviceMap) : m_pOwner(owner), m_pDeviceMap(deviceMap) {}
  virtual ~SearchPosition() = default;

  // Line and column where the ladder editor's next search starts; the third
  // value has no effect.
  void SetFindPosition(int line, int column, int extra);
  int GetLineNo() const { return m_nLineNo; }
  int GetColNo() const { return m_nColNo; }
  int GetFindState() const { return m_nFindState; }
  QObject* GetOwner() const { return m_pOwner.data(); }

  QPointer<QObject> m_pOwner;
  CVRKDeviceContainer* m_pDeviceMap = nullptr;
  int m_nLineNo = 0;
  int m_nColNo = 0;
  int m_nFindState = 0;
  int m_nListRow = 0;
  int m_nSearchKind = 0;
};

// The find dialog's settings and Find Next.
class FindForm : public SearchPosition {
 public:
  enum Kind { kInstruction = 0, kBitDevice = 1, kWordDevice = 2, kConstant = 3, kComment = 4 };

  FindForm(FindPort* port, QObject* owner, CVRKDeviceContainer* deviceMap)
      : SearchPosition(owner, deviceMap), m_pPort(port) {}

  int GetSearchKind() const { return m_nSearchKind; }
  // Checks and normalises the typed text, then asks the owner (UM_FIND_TEXT).
  void OnFindNext();

  QString m_strFindText;
  int m_nDirection = 0;  // 0 downward, 1 upward
  int m_nCommandID = -1;
  CVRKDeviceEntity* m_pDevice = nullptr;

 private:
  FindPort* m_pPort;
};

// The replace dialog's settings, its search step, Replace and Change All.
class ReplaceForm : public SearchPosition {
 public:
  enum Kind { kBitDevice = 0, kWordDevice = 1, kComment = 2, kConstant = 3 };

  ReplaceForm(FindPort* port, QObject* owner, CVRKDeviceContainer* deviceMap)
      : SearchPosition(owner, deviceMap), m_pPort(port) {}

  CVRKDeviceEntity* GetFindDevice() const { return m_pFindDevice; }
  CVRKDeviceEntity* GetReplaceDevice() const { return m_pReplaceDevice; }
  int IsReplaceEnabled() const { return m_bReplaceEnabled ? 1 : 0; }

  // The search step: 1 when the owner found something.
  int SearchNext();
  // "Find Next": steps past the current hit, then the search step.
  void OnFindNext();
  void OnReplace();
  void OnChangeAll();
  // A typed change in either edit, or a new start position.
  void OnTextChanged();
  // UM_FIND_START_POSITION: line = lParam, column = wParam; 1.
  int OnStartPosition(int column, int line);
  // The replace message of the search kind.
  int ReplaceMessage() const;

  QString m_strFindText;
  QString m_strReplaceText;
  int m_nMatchStart = 0;
  int m_nMatchEnd = 0;
  CVRKDeviceEntity* m_pFindDevice = nullptr;
  CVRKDeviceEntity* m_pReplaceDevice = nullptr;
  int m_nReplaceAll = 0;
  quint32 m_nGroupId = 0;

 private:
  void EnableButtons(bool on);
  // The typed texts checked and normalised; 0 after a refusal.
  int CheckTexts();

  FindPort* m_pPort;
  bool m_bReplaceEnabled = false;
};

}  // namespace kv::find
