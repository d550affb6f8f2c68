/*
 * Checks what the user typed in the find and replace dialogs, brings it into a normal form and
 * asks the owner editor to search or replace. The forms hold the state, and the owner reads and
 * writes it while it answers a sent message, so the fields must be complete before each send. A
 * nonzero answer means a hit or a replacement. In the replace form a successful search enables the
 * two buttons, and Change All alternates replace messages with search steps until one of them ends
 * the run.
 */
#include "ladder_editor/editor/FindForms.h"

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "platform/clock.h"
#include "platform/message_traits.h"

namespace kv::find {

namespace msg = VRKTovicLadderEditorMessages;

namespace {

int ShowFindMessage(FindPort* port, int id, kv::Buttons buttons = kv::Buttons::Ok) {
  const CVRKMessageStr messages;
  return messages.VRKMessageBox(id, VRKMessageMessages::kCaption, port->BoxOwner(), buttons);
}

void ShowFindText(FindPort* port, const QString& text) {
  const CVRKMessageStr messages;
  messages.VRKMessageBox(text, VRKMessageMessages::kCaption, port->BoxOwner());
}

// The device the text names, of the kind asked; null when none.
CVRKDeviceEntity* FindLookUpDevice(CVRKDeviceContainer* map, const QString& text, int isBit) {
  return map != nullptr ? map->GetDeviceEntity(text, isBit) : nullptr;
}

}  // namespace

QString NotSupportedText() { return QStringLiteral("This instruction is not supported."); }
QString NotFoundText() { return QStringLiteral("Finding string has not found any more."); }

// Searching on from the returned position does not look into the replacement again. With text
// "ABAB", find "AB", replacement "ABC" and start 0, the text becomes "ABCAB" and the answer is 3;
// the next call from 3 finds the second "AB".
int ReplaceTextOnce(QString& text, const QString& find, const QString& replacement, int start) {
  if (find.isEmpty() || start < 0 || start > text.size()) return -1;
  const qsizetype at = text.indexOf(find, start, Qt::CaseSensitive);
  if (at < 0) return -1;
  text.replace(at, find.size(), replacement);
  return static_cast<int>(at + replacement.size());
}

void SearchPosition::SetFindPosition(int line, int column, int /*extra*/) {
  m_nLineNo = line;
  m_nColNo = column;
}

// ---- Find Next of the find dialog ----

void FindForm::OnFindNext() {
  const QString typed = m_pPort->EditText(kFindEdit);
  if (typed.isEmpty()) {
    ShowFindMessage(m_pPort, msg::kFindTextEmpty);
    m_pPort->FocusEdit(kFindEdit);
    return;
  }
  // The kept text is the normalised one, and it was also written back to the edit, so pressing
  // Find Next again compares equal and keeps the found state. A different text starts a new
  // search.
  if (typed != m_strFindText) m_nFindState = 0;

  switch (m_nSearchKind) {
    case kInstruction: {
      m_strFindText = typed.toUpper();
      const CVRKAppCommand* catalogue = m_pDeviceMap != nullptr ? m_pDeviceMap->m_pAppCommand : nullptr;
      const int count = catalogue != nullptr ? catalogue->GetAppCommandEntityCount() : 0;
      bool found = false;
      // The first catalogue entry whose name matches without regard to case gives the command id
      // that the owner searches for.
      for (int i = 0; i < count && !found; ++i) {
        const CVRKAppCommandEntity* entry = catalogue->GetAppCommandEntity(i);
        if (entry == nullptr || entry->GetName().compare(m_strFindText, Qt::CaseInsensitive) != 0) continue;
        m_nCommandID = entry->GetID();
        found = true;
      }
      if (!found) {
        ShowFindText(m_pPort, NotSupportedText());
        // With the kept text empty, the next nonempty text counts as changed and resets the found
        // state.
        m_strFindText.clear();
        m_pPort->FocusEdit(kFindEdit);
        return;
      }
      m_pPort->SetEditText(kFindEdit, m_strFindText);
      break;
    }
    case kBitDevice:
    case kWordDevice: {
      // Cleared before the lookup, so an unknown name leaves no device of an earlier search
      // behind.
      m_pDevice = nullptr;
      m_strFindText = typed;
      CVRKDeviceEntity* device = FindLookUpDevice(m_pDeviceMap, typed, m_nSearchKind == kBitDevice ? 1 : 0);
      if (device == nullptr) {
        ShowFindMessage(m_pPort, msg::kFindDeviceUnknown);
        m_pPort->FocusEdit(kFindEdit);
        return;
      }
      m_pDevice = device;
      // The device's own name replaces the typed spelling, in the kept text and in the edit.
      m_strFindText = device->GetName();
      m_pPort->SetEditText(kFindEdit, m_strFindText);
      break;
    }
    case kConstant: {
      m_strFindText = typed;
      if (CVRKHexaConv().IsNumeric(typed) == 0) {
        ShowFindMessage(m_pPort, msg::kFindConstantBad);
        m_pPort->FocusEdit(kFindEdit);
        return;
      }
      m_strFindText = typed.toUpper();
      m_pPort->SetEditText(kFindEdit, m_strFindText);
      break;
    }
    // Comment text is searched exactly as typed, without normalising or a check.
    default: m_strFindText = typed; break;
  }

  // The send returns the owner's answer directly, so the hit or the miss is known here.
  if (kv::send<kv::wm::UM_FIND_TEXT>(m_pOwner.data()) != 0) {
    m_pPort->TakeFocus();
  } else {
    ShowFindText(m_pPort, NotFoundText());
  }
}

// ---- The replace dialog ----

void ReplaceForm::EnableButtons(bool on) {
  m_bReplaceEnabled = on;
  m_pPort->EnableReplaceButtons(on);
}

namespace {
// The replace message the search kind asks for, to the dialog's owner.
int SendReplaceMessage(QObject* owner, int message) {
  // Each message is a separate type at compile time, so the run-time number has to be mapped to
  // one by a switch.
  switch (message) {
    case kv::UM_REPLACE_BIT_DEVICE: return kv::send<kv::wm::UM_REPLACE_BIT_DEVICE>(owner);
    case kv::UM_REPLACE_WORD_DEVICE: return kv::send<kv::wm::UM_REPLACE_WORD_DEVICE>(owner);
    case kv::UM_REPLACE_TEXT: return kv::send<kv::wm::UM_REPLACE_TEXT>(owner);
    default: return kv::send<kv::wm::UM_REPLACE_CONSTANT>(owner);
  }
}
}  // namespace

int ReplaceForm::ReplaceMessage() const {

  switch (m_nSearchKind) {
    case kBitDevice: return kv::UM_REPLACE_BIT_DEVICE;
    case kWordDevice: return kv::UM_REPLACE_WORD_DEVICE;
    case kComment: return kv::UM_REPLACE_TEXT;
    default: return kv::UM_REPLACE_CONSTANT;
  }
}

// Refuses with a message and the focus on the edit at fault, or keeps both texts in normal form
// and returns 1. SearchNext calls it before each search, so the owner works with checked texts.
int ReplaceForm::CheckTexts() {
  const QString find = m_pPort->EditText(kReplaceFindEdit);
  const QString with = m_pPort->EditText(kReplaceWithEdit);
  if (find.isEmpty()) {
    ShowFindMessage(m_pPort, msg::kFindTextEmpty);
    m_pPort->FocusEdit(kReplaceFindEdit);
    return 0;
  }
  if (with.isEmpty()) {
    ShowFindMessage(m_pPort, msg::kReplaceTextEmpty);
    m_pPort->FocusEdit(kReplaceWithEdit);
    return 0;
  }
  // The comparison must come before the assignments below. A change in either text makes the
  // search start anew instead of stepping past the old hit.
  if (find != m_strFindText || with != m_strReplaceText) m_nFindState = 0;
  m_strFindText = find;
  m_strReplaceText = with;

  switch (m_nSearchKind) {
    case kBitDevice:
    case kWordDevice: {
      // Both devices are stored only after both lookups succeed, so a refusal leaves the pair null
      // and not half set.
      m_pFindDevice = nullptr;
      m_pReplaceDevice = nullptr;
      const int isBit = m_nSearchKind == kBitDevice ? 1 : 0;
      CVRKDeviceEntity* oldDevice = FindLookUpDevice(m_pDeviceMap, find, isBit);
      if (oldDevice == nullptr) {
        ShowFindMessage(m_pPort, msg::kFindDeviceUnknown);
        m_pPort->FocusEdit(kReplaceFindEdit);
        return 0;
      }
      CVRKDeviceEntity* newDevice = FindLookUpDevice(m_pDeviceMap, with, isBit);
      if (newDevice == nullptr) {
        ShowFindMessage(m_pPort, msg::kFindDeviceUnknown);
        m_pPort->FocusEdit(kReplaceWithEdit);
        return 0;
      }
      m_pFindDevice = oldDevice;
      m_pReplaceDevice = newDevice;
      m_strFindText = oldDevice->GetName();
      m_strReplaceText = newDevice->GetName();
      break;
    }
    // Comments return before the write-back, because their texts are used as typed.
    case kComment: return 1;
    default: {
      const CVRKHexaConv conv;
      if (conv.IsNumeric(find) == 0) {
        ShowFindMessage(m_pPort, msg::kFindConstantBad);
        m_pPort->FocusEdit(kReplaceFindEdit);
        return 0;
      }
      if (conv.IsNumeric(with) == 0) {
        ShowFindMessage(m_pPort, msg::kReplaceConstantBad);
        m_pPort->FocusEdit(kReplaceWithEdit);
        return 0;
      }
      m_strFindText = find.toUpper();
      m_strReplaceText = with.toUpper();
      break;
    }
  }
  // The edits show the normalised texts; the kept texts follow them, so
  // writing them back is no change of the typed text.
  m_pPort->SetEditText(kReplaceFindEdit, m_strFindText);
  m_pPort->SetEditText(kReplaceWithEdit, m_strReplaceText);
  return 1;
}

// Asks the owner until it finds something or the user gives up. After a miss, a Change All run
// ends without a question; otherwise Yes puts the position back to the start and searches again.
// The buttons go off first, so each way out with 0 leaves them disabled.
int ReplaceForm::SearchNext() {
  EnableButtons(false);
  if (CheckTexts() == 0) return 0;
  for (;;) {
    if (kv::send<kv::wm::UM_REPLACE_FIND>(m_pOwner.data(), m_nSearchKind) != 0) {
      EnableButtons(true);
      return 1;
    }
    if (m_nReplaceAll != 0) return 0;
    if (ShowFindMessage(m_pPort, msg::kReplaceSearchAgain, kv::Buttons::YesNo) !=
        static_cast<int>(kv::Answer::Yes))
      return 0;
    m_nLineNo = 0;
    m_nColNo = 0;
    m_nFindState = 0;
    m_nListRow = 0;
  }
}

void ReplaceForm::OnFindNext() {
  // Marks the current hit as found so that the search steps past it. CheckTexts sets the state
  // back to 0 if a text has changed since, so this must come before SearchNext.
  m_nFindState = kFound;
  SearchNext();
}

void ReplaceForm::OnReplace() {
  if (m_nFindState != kFound) return;
  const int answer = SendReplaceMessage(m_pOwner.data(), ReplaceMessage());
  // Another match in the same rung comment: Replace may take it next.
  EnableButtons(m_nSearchKind == kComment && answer == kReplacedMore);
}

// Replaces the current hit before it searches for the next, so it relies on a search having
// succeeded already. The count covers accepted replacements, and the closing message appears only
// when there was at least one.
void ReplaceForm::OnChangeAll() {
  m_nReplaceAll = 1;
  // One id serves the whole run and is set back to 0 at its end, so replacements of one run share
  // a nonzero id unless the tick count is 0.
  m_nGroupId = static_cast<quint32>(kv::tickCount());
  int count = 0;
  for (;;) {
    const int answer = SendReplaceMessage(m_pOwner.data(), ReplaceMessage());
    if (answer != 0) {
      ++count;
      // The rest of the same rung comment first.
      if (m_nSearchKind == kComment && answer == kReplacedMore) continue;
    } else if (ShowFindMessage(m_pPort, msg::kChangeAllRefused, kv::Buttons::YesNoCancel) !=
               static_cast<int>(kv::Answer::No)) {
      break;
    }
    if (SearchNext() == 0) break;
  }
  m_nReplaceAll = 0;
  m_nGroupId = 0;
  EnableButtons(false);
  if (count >= 1) ShowFindMessage(m_pPort, msg::kChangeAllDone);
}

// What is typed no longer matches the last hit, so Replace and Change All stay off until the next
// successful search.
void ReplaceForm::OnTextChanged() { EnableButtons(false); }

int ReplaceForm::OnStartPosition(int column, int line) {
  m_nLineNo = line;
  m_nColNo = column;
  EnableButtons(false);
  return 1;
}

}  // namespace kv::find
