// The find, replace and find-step dialogs offscreen: typed and clicked with
// QTest against an owner that records the messages it gets and answers from
// a script.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <deque>
#include <map>
#include <vector>

#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/VRKFindDialogs.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "platform/message_traits.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/scoped_clock.h"
#include "platform/testing/test_support.h"

namespace {

namespace msg = VRKTovicLadderEditorMessages;

// Drives the find, replace and find-step dialogs through their widgets and checks what they store,
// show and send. A fixture types into the edits and clicks a button; the dialog checks the text,
// then sends a message to ScriptedOwner, whose scripted reply decides what happens next. In these
// scripts 999 reports a hit and 0 a miss or a refused replacement. Message boxes are captured and
// answered by ScopedMessageBoxes, so replies must be queued before the click that needs them. The
// found state and position live in the dialog and are shared with the owner, which the hooks
// imitate by writing or reading them.
QString CatalogueText(int id) {
  QString text;
  CVRKMessageStr().VRKGetMessage(text, id);
  return text;
}

// Records the messages and answers each from its queue (then 0). A hook
// lets a test look at the dialog while the owner answers.
struct ScriptedOwner : kv::testing::RecordingReceiver {
  // The hook runs before the reply is taken from the queue, so it sees the dialog as it was when
  // the message was sent. A message with no queue gets an empty one from the map and is answered
  // with 0. The handler captures this object's address, so the owner has to stay where it was
  // built.
  ScriptedOwner() {
    handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      if (onMessage) onMessage(m);
      auto& queue = answers[m.message];
      if (queue.empty()) return 0;
      const qintptr a = queue.front();
      queue.pop_front();
      return a;
    };
  }
  // Reduces the record to message ids in order of arrival, which lets a test compare a whole
  // conversation at once.
  std::vector<int> messages() const {
    std::vector<int> out;
    for (const auto& m : received) out.push_back(m.message);
    return out;
  }
  std::map<int, std::deque<qintptr>> answers;
  std::function<void(const kv::testing::ReceivedMessage&)> onMessage;
};

// Finds a child by its id, since the dialogs use the decimal id as object name. The check is
// non-fatal because a function that returns a value cannot use ASSERT; the id is printed to show
// which child was absent.
template <typename W>
W* Child(QWidget& dialog, int id) {
  W* w = dialog.findChild<W*>(QString::number(id));
  EXPECT_NE(w, nullptr) << id;
  return w;
}

// The member order matters: the dialog takes the addresses of the owner and the device map, so
// both are built before it and destroyed after it.
struct FindFixture {
  FindFixture() : dialog(&owner, &cat.c.map) {
    // Links the command catalogue to the device map before any text is checked. ReplaceFixture
    // does without this link, as its four kinds are bit device, word device, text and constant,
    // with no instruction among them.
    cat.c.map.m_pAppCommand = &cat.cmd;
    dialog.show();
  }
  // The kind is chosen before the text is typed, and the old text is cleared so that a second call
  // replaces it instead of adding to it.
  void Type(int kind, const QString& text) {
    Child<QRadioButton>(dialog, CVRKFindDialog::kKindIds[kind])->click();
    QLineEdit* edit = Child<QLineEdit>(dialog, kv::find::kFindEdit);
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  void FindNext() {
    QPushButton* button = Child<QPushButton>(dialog, CVRKFindDialog::kIdFindNext);
    // Focus is moved off the edit first. Otherwise a test could not tell that a refusal put the
    // focus back there.
    button->setFocus();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  QString EditText() { return Child<QLineEdit>(dialog, kv::find::kFindEdit)->text(); }

  appcmd_test::Catalogue cat;
  kv::testing::ScopedMessageBoxes boxes;
  ScriptedOwner owner;
  CVRKFindDialog dialog;
};

TEST(FindDialogs, OpenWithTheirDefaults) {
  appcmd_test::Catalogue cat;
  ScriptedOwner owner;
  CVRKFindDialog find(&owner, &cat.c.map);
  EXPECT_EQ(find.windowTitle(), QStringLiteral("Find"));
  EXPECT_TRUE(Child<QRadioButton>(find, 18022)->isChecked());
  EXPECT_EQ(Child<QRadioButton>(find, 18022)->text(), QStringLiteral("Instruction"));
  EXPECT_TRUE(Child<QRadioButton>(find, 9080)->isChecked());
  EXPECT_FALSE(Child<QRadioButton>(find, 9090)->isChecked());
  EXPECT_EQ(find.GetSearchKind(), 0);
  EXPECT_EQ(find.m_nDirection, 0);
  // -1 means that no instruction has been resolved yet; it cannot be mistaken for a catalogue id,
  // which the next test expects to be 0 or more.
  EXPECT_EQ(find.m_nCommandID, -1);
  EXPECT_TRUE(Child<QPushButton>(find, 9101)->isDefault());

  CVRKReplaceDialog replace(&owner, &cat.c.map);
  EXPECT_EQ(replace.windowTitle(), QStringLiteral("Replace"));
  EXPECT_TRUE(Child<QRadioButton>(replace, 9201)->isChecked());
  EXPECT_EQ(replace.m_nSearchKind, 0);
  // Replace and Change All start disabled because they act on a hit, and there has been no search
  // yet.
  EXPECT_FALSE(Child<QPushButton>(replace, 9181)->isEnabled());
  EXPECT_FALSE(Child<QPushButton>(replace, 9191)->isEnabled());
  EXPECT_TRUE(Child<QPushButton>(replace, 9181)->isDefault());

  CVRKFindStepDialog step;
  EXPECT_EQ(step.windowTitle(), QStringLiteral("Find Step"));
  EXPECT_EQ(Child<QLineEdit>(step, 9004)->text(), QStringLiteral("0"));
  EXPECT_EQ(step.m_nStep, 0);
  // Building the dialogs must not send the owner anything.
  EXPECT_TRUE(owner.received.empty());
}

TEST(FindDialogs, FindNextChecksAndNormalisesWhatWasTyped) {
  // This catalogue only supplies spellings and ids for the table. Each case builds its own
  // catalogue, so device pointers from this one must not be compared with those the dialog finds.
  appcmd_test::Catalogue probe;
  // A bit device of the fixture type and its name as the map spells it.
  CVRKDeviceEntity* bit = probe.c.map.GetDeviceEntity(QStringLiteral("M0000"), 1);
  ASSERT_NE(bit, nullptr);
  const QString bitName = bit->GetName();
  int loadId = -1;
  // The first catalogue entry of the name.
  for (int i = 0; i < probe.cmd.GetAppCommandEntityCount() && loadId < 0; ++i) {
    if (probe.cmd.GetAppCommandEntity(i)->GetName() == QStringLiteral("LOAD"))
      loadId = probe.cmd.GetAppCommandEntity(i)->GetID();
  }
  ASSERT_GE(loadId, 0);

  // The last two fields differ in what they describe: edit is the text left in the widget, kept is
  // the text stored in the dialog.
  struct Case {
    const char* name;
    int kind;
    QString typed;
    QString box;  // empty: none
    bool sent;
    QString edit;
    QString kept;
  };
  const QString notSupported = QStringLiteral("This instruction is not supported.");
  // Accepted instructions, devices and constants are put into capitals, such as load to LOAD and
  // h0a to H0A, while a comment stays as typed. A refused instruction leaves the stored text
  // empty, but a refused device or constant is stored all the same, as QQ12 and H1Z show.
  const Case cases[] = {
      {"empty", 0, QString(), CatalogueText(msg::kFindTextEmpty), false, QString(), QString()},
      {"instruction", 0, QStringLiteral("load"), QString(), true, QStringLiteral("LOAD"), QStringLiteral("LOAD")},
      {"unknown instruction", 0, QStringLiteral("XYZ"), notSupported, false, QStringLiteral("XYZ"), QString()},
      {"bit device", 1, bitName.toLower(), QString(), true, bitName, bitName},
      {"unknown device", 1, QStringLiteral("QQ12"), CatalogueText(msg::kFindDeviceUnknown), false,
       QStringLiteral("QQ12"), QStringLiteral("QQ12")},
      {"bad constant", 3, QStringLiteral("H1Z"), CatalogueText(msg::kFindConstantBad), false,
       QStringLiteral("H1Z"), QStringLiteral("H1Z")},
      {"hex constant", 3, QStringLiteral("h0a"), QString(), true, QStringLiteral("H0A"), QStringLiteral("H0A")},
      {"comment", 4, QStringLiteral("abc"), QString(), true, QStringLiteral("abc"), QStringLiteral("abc")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FindFixture f;
    // A hit is scripted for every case, because a reply of 0 would raise the end-of-search box and
    // spoil the check that accepted text shows none.
    f.owner.answers[kv::UM_FIND_TEXT] = {999};
    f.Type(c.kind, c.typed);
    f.FindNext();
    if (c.box.isEmpty()) {
      EXPECT_TRUE(f.boxes.shown().empty());
    } else {
      ASSERT_EQ(f.boxes.shown().size(), 1U);
      EXPECT_EQ(f.boxes.shown()[0].text, c.box);
      EXPECT_EQ(f.boxes.shown()[0].caption, CatalogueText(100));
      // A refusal puts the focus on the find edit.
      EXPECT_EQ(f.dialog.focusWidget(), Child<QLineEdit>(f.dialog, kv::find::kFindEdit));
    }
    // Text that fails its check must stop in the dialog and never reach the owner.
    EXPECT_EQ(f.owner.received.size(), c.sent ? 1U : 0U);
    if (c.sent) {
      EXPECT_EQ(f.owner.received[0].message, kv::UM_FIND_TEXT);
      EXPECT_EQ(f.owner.received[0].wParam, 0U);
      EXPECT_EQ(f.owner.received[0].lParam, 0);
    }
    EXPECT_EQ(f.EditText(), c.edit);
    EXPECT_EQ(f.dialog.m_strFindText, c.kept);
    EXPECT_EQ(f.dialog.m_nSearchKind, c.kind);
    if (c.kind == 0 && c.sent) {
      EXPECT_EQ(f.dialog.m_nCommandID, loadId);
    }
    if (c.kind == 1) {
      // The device is looked up again in this fixture's own map, as the pointer is only comparable
      // within one map. A refused name leaves the dialog with a null device.
      EXPECT_EQ(f.dialog.m_pDevice, c.sent ? f.cat.c.map.GetDeviceEntity(bitName, 1) : nullptr);
    }
  }
}

TEST(FindDialogs, FindNextReportsTheEndAndKeepsTheFoundStateWhileTheTextStays) {
  FindFixture f;
  Child<QRadioButton>(f.dialog, CVRKFindDialog::kIdBackward)->click();
  EXPECT_EQ(f.dialog.m_nDirection, 1);
  f.Type(4, QStringLiteral("pump"));
  // The owner reports a hit by setting the found state.
  f.owner.onMessage = [&](const kv::testing::ReceivedMessage&) { f.dialog.m_nFindState = 999; };
  // One reply for each of the three searches below: two hits, then a miss, which accounts for the
  // single box at the end.
  f.owner.answers[kv::UM_FIND_TEXT] = {999, 999, 0};
  f.FindNext();
  EXPECT_EQ(f.dialog.m_nFindState, 999);
  // The same text again: the search steps past the hit.
  f.owner.onMessage = [&](const kv::testing::ReceivedMessage&) { EXPECT_EQ(f.dialog.m_nFindState, 999); };
  f.FindNext();
  // A changed text starts at the stored position itself.
  f.Type(4, QStringLiteral("motor"));
  // The dialog has to clear the found state before it sends, since the hook reads it while the
  // message is being handled.
  f.owner.onMessage = [&](const kv::testing::ReceivedMessage&) { EXPECT_EQ(f.dialog.m_nFindState, 0); };
  f.FindNext();
  EXPECT_EQ(f.owner.received.size(), 3U);
  ASSERT_EQ(f.boxes.shown().size(), 1U);
  EXPECT_EQ(f.boxes.shown()[0].text, QStringLiteral("Finding string has not found any more."));
  EXPECT_EQ(f.boxes.shown()[0].buttons, kv::Buttons::Ok);
}

TEST(FindDialogs, EnterInTheFindEditIsFindNext) {
  FindFixture f;
  f.Type(4, QStringLiteral("pump"));
  f.owner.answers[kv::UM_FIND_TEXT] = {999};
  // Return in the edit must start one search and leave the dialog open, so the key may not fall
  // through to accepting or closing it.
  QTest::keyClick(Child<QLineEdit>(f.dialog, kv::find::kFindEdit), Qt::Key_Return);
  EXPECT_EQ(f.owner.messages(), (std::vector<int>{kv::UM_FIND_TEXT}));
  EXPECT_TRUE(f.dialog.isVisible());
  EXPECT_TRUE(f.boxes.shown().empty());
}

TEST(FindDialogs, StartPositionMessageSetsLineAndColumn) {
  FindFixture f;
  // The message carries the column first and the line second: 7 becomes the column and 12 the
  // line. SetFindPosition below takes them the other way round, line before column.
  EXPECT_EQ(kv::send<kv::wm::UM_FIND_START_POSITION>(&f.dialog, 7, 12), 1);
  EXPECT_EQ(f.dialog.GetLineNo(), 12);
  EXPECT_EQ(f.dialog.GetColNo(), 7);
  f.dialog.SetFindPosition(3, 4, 99);
  EXPECT_EQ(f.dialog.GetLineNo(), 3);
  EXPECT_EQ(f.dialog.GetColNo(), 4);
  // Close only hides the dialog.
  QTest::mouseClick(Child<QPushButton>(f.dialog, CVRKFindDialog::kIdClose), Qt::LeftButton);
  EXPECT_FALSE(f.dialog.isVisible());
}

// ---- Replace ----

struct ReplaceFixture {
  ReplaceFixture() : dialog(&owner, &cat.c.map) { dialog.show(); }
  void Type(int kind, const QString& find, const QString& with) {
    Child<QRadioButton>(dialog, CVRKReplaceDialog::kKindIds[kind])->click();
    QLineEdit* a = Child<QLineEdit>(dialog, kv::find::kReplaceFindEdit);
    QLineEdit* b = Child<QLineEdit>(dialog, kv::find::kReplaceWithEdit);
    a->clear();
    b->clear();
    QTest::keyClicks(a, find);
    QTest::keyClicks(b, with);
  }
  // Calling the handler of a disabled button directly shows that the handler itself refuses to act
  // without a hit, and not merely that the button is grey. Other ids have no such fallback, so a
  // click on them while disabled would do nothing.
  void Click(int id) {
    QPushButton* button = Child<QPushButton>(dialog, id);
    button->setFocus();
    if (button->isEnabled()) {
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      // A disabled button takes no click; the handler is tried directly.
      if (id == CVRKReplaceDialog::kIdReplace) dialog.OnReplace();
      if (id == CVRKReplaceDialog::kIdChangeAll) dialog.OnChangeAll();
    }
  }
  // The two buttons must always agree, so each query checks that and then reports one state for
  // both.
  bool Enabled() {
    const bool replace = Child<QPushButton>(dialog, CVRKReplaceDialog::kIdReplace)->isEnabled();
    EXPECT_EQ(replace, Child<QPushButton>(dialog, CVRKReplaceDialog::kIdChangeAll)->isEnabled());
    return replace;
  }

  appcmd_test::Catalogue cat;
  kv::testing::ScopedMessageBoxes boxes;
  ScriptedOwner owner;
  CVRKReplaceDialog dialog;
};

TEST(ReplaceDialog, SearchStepChecksBothTexts) {
  appcmd_test::Catalogue probe;
  // The second argument selects the device type as used here: 1 for the bit devices M0000 and
  // M0001, 0 for the word device D0005.
  const QString m0 = probe.c.map.GetDeviceEntity(QStringLiteral("M0000"), 1)->GetName();
  const QString m1 = probe.c.map.GetDeviceEntity(QStringLiteral("M0001"), 1)->GetName();
  const QString d5 = probe.c.map.GetDeviceEntity(QStringLiteral("D0005"), 0)->GetName();
  struct Case {
    const char* name;
    int kind;
    QString find;
    QString with;
    int box;  // 0: none
    int focus;
    QString keptFind;
    QString keptWith;
  };
  // Both texts are tested for being empty before either is stored, so the first two cases keep
  // nothing even though one text was typed. After that both are stored ahead of the device and
  // constant checks, which is why the refused cases keep theirs. D0005 exists but is a word
  // device, so kind 0 refuses it.
  const Case cases[] = {
      {"empty find", 0, QString(), m1, msg::kFindTextEmpty, kv::find::kReplaceFindEdit, QString(), QString()},
      {"empty replacement", 0, m0, QString(), msg::kReplaceTextEmpty, kv::find::kReplaceWithEdit, QString(),
       QString()},
      {"unknown find device", 0, QStringLiteral("QQ1"), m1, msg::kFindDeviceUnknown, kv::find::kReplaceFindEdit,
       QStringLiteral("QQ1"), m1},
      {"unknown replacement device", 0, m0, QStringLiteral("QQ1"), msg::kFindDeviceUnknown,
       kv::find::kReplaceWithEdit, m0, QStringLiteral("QQ1")},
      {"bit kind refuses a word device", 0, d5, m1, msg::kFindDeviceUnknown, kv::find::kReplaceFindEdit, d5, m1},
      {"bad find constant", 3, QStringLiteral("1x"), QStringLiteral("2"), msg::kFindConstantBad,
       kv::find::kReplaceFindEdit, QStringLiteral("1x"), QStringLiteral("2")},
      {"bad replacement constant", 3, QStringLiteral("1"), QStringLiteral("HZ"), msg::kReplaceConstantBad,
       kv::find::kReplaceWithEdit, QStringLiteral("1"), QStringLiteral("HZ")},
      {"devices", 0, m0.toLower(), m1.toLower(), 0, 0, m0, m1},
      {"constants", 3, QStringLiteral("h0a"), QStringLiteral("20"), 0, 0, QStringLiteral("H0A"),
       QStringLiteral("20")},
      {"comment as typed", 2, QStringLiteral("Motor"), QStringLiteral("pump"), 0, 0, QStringLiteral("Motor"),
       QStringLiteral("pump")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplaceFixture f;
    f.owner.answers[kv::UM_REPLACE_FIND] = {999};
    f.Type(c.kind, c.find, c.with);
    f.Click(CVRKReplaceDialog::kIdFindNext);
    if (c.box == 0) {
      EXPECT_TRUE(f.boxes.shown().empty());
      ASSERT_EQ(f.owner.received.size(), 1U);
      EXPECT_EQ(f.owner.received[0].message, kv::UM_REPLACE_FIND);
      // Here the message carries the search kind, unlike the find dialog's message, whose
      // parameters are both 0.
      EXPECT_EQ(f.owner.received[0].wParam, static_cast<quintptr>(c.kind));
      // A hit enables both buttons.
      EXPECT_TRUE(f.Enabled());
      EXPECT_EQ(Child<QLineEdit>(f.dialog, kv::find::kReplaceFindEdit)->text(), c.keptFind);
      EXPECT_EQ(Child<QLineEdit>(f.dialog, kv::find::kReplaceWithEdit)->text(), c.keptWith);
    } else {
      ASSERT_EQ(f.boxes.shown().size(), 1U);
      EXPECT_EQ(f.boxes.shown()[0].text, CatalogueText(c.box));
      EXPECT_TRUE(f.owner.received.empty());
      EXPECT_FALSE(f.Enabled());
      EXPECT_EQ(f.dialog.focusWidget(), Child<QLineEdit>(f.dialog, c.focus));
    }
    EXPECT_EQ(f.dialog.m_strFindText, c.keptFind);
    EXPECT_EQ(f.dialog.m_strReplaceText, c.keptWith);
    if (c.kind == 0 && c.box == 0) {
      // Each side is resolved to its own device in the dialog's map, even though both names were
      // typed in lower case.
      EXPECT_EQ(f.dialog.GetFindDevice(), f.cat.c.map.GetDeviceEntity(m0, 1));
      EXPECT_EQ(f.dialog.GetReplaceDevice(), f.cat.c.map.GetDeviceEntity(m1, 1));
    }
  }
}

TEST(ReplaceDialog, AMissOffersTheTopAgain) {
  // The owner queue holds the search replies and answers holds the replies to the question. In the
  // second case the search misses, Yes restarts it and it then hits: two messages, one question,
  // buttons enabled.
  struct Case {
    const char* name;
    std::deque<kv::Answer> answers;
    std::deque<qintptr> owner;
    int sent;
    int questions;
    bool enabled;
  };
  const Case cases[] = {
      {"no", {kv::Answer::No}, {0}, 1, 1, false},
      {"yes, then found", {kv::Answer::Yes}, {0, 999}, 2, 1, true},
      {"yes, still nothing, no", {kv::Answer::Yes, kv::Answer::No}, {0, 0}, 2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplaceFixture f;
    f.boxes->answers = c.answers;
    f.owner.answers[kv::UM_REPLACE_FIND] = c.owner;
    f.Type(2, QStringLiteral("a"), QStringLiteral("b"));
    // Three different non-zero values, so that a restart which forgot to clear one of them would
    // show which.
    f.dialog.m_nLineNo = 5;
    f.dialog.m_nColNo = 6;
    f.dialog.m_nListRow = 7;
    std::vector<std::vector<int>> seen;
    // Takes a copy of the position at each message, because the dialog changes it between the two
    // searches.
    f.owner.onMessage = [&](const kv::testing::ReceivedMessage&) {
      seen.push_back({f.dialog.m_nLineNo, f.dialog.m_nColNo, f.dialog.m_nListRow, f.dialog.m_nFindState});
    };
    f.Click(CVRKReplaceDialog::kIdFindNext);
    EXPECT_EQ(static_cast<int>(f.owner.received.size()), c.sent);
    ASSERT_EQ(static_cast<int>(f.boxes.shown().size()), c.questions);
    for (const auto& box : f.boxes.shown()) {
      EXPECT_EQ(box.text, CatalogueText(msg::kReplaceSearchAgain));
      EXPECT_EQ(box.buttons, kv::Buttons::YesNo);
    }
    // The first search starts where the dialog stands, past the hit; a
    // restart from the top clears the position.
    EXPECT_EQ(seen[0], (std::vector<int>{5, 6, 7, 0}));
    if (c.sent > 1) {
      EXPECT_EQ(seen[1], (std::vector<int>{0, 0, 0, 0}));
    }
    // Only a search that ended in a hit leaves the buttons enabled; declining the restart leaves
    // them off.
    EXPECT_EQ(f.Enabled(), c.enabled);
  }
}

TEST(ReplaceDialog, ReplaceActsOnlyAfterAHit) {
  ReplaceFixture f;
  f.Type(1, QStringLiteral("D0005"), QStringLiteral("D0006"));
  // No hit yet: nothing is sent.
  f.Click(CVRKReplaceDialog::kIdReplace);
  EXPECT_TRUE(f.owner.received.empty());
  // A hit (the owner sets the found state), then Replace.
  f.owner.answers[kv::UM_REPLACE_FIND] = {999};
  f.owner.onMessage = [&](const kv::testing::ReceivedMessage& m) {
    if (m.message == kv::UM_REPLACE_FIND) f.dialog.m_nFindState = 999;
  };
  f.Click(CVRKReplaceDialog::kIdFindNext);
  EXPECT_TRUE(f.Enabled());
  // The reply 1 accepts the replacement. The hit is used up by it, so the buttons go off again
  // until another search succeeds.
  f.owner.answers[kv::UM_REPLACE_WORD_DEVICE] = {1};
  f.Click(CVRKReplaceDialog::kIdReplace);
  EXPECT_EQ(f.owner.messages(), (std::vector<int>{kv::UM_REPLACE_FIND, kv::UM_REPLACE_WORD_DEVICE}));
  EXPECT_FALSE(f.Enabled());

  // Each kind sends its own message.
  const int messages[] = {kv::UM_REPLACE_BIT_DEVICE, kv::UM_REPLACE_WORD_DEVICE, kv::UM_REPLACE_TEXT,
                          kv::UM_REPLACE_CONSTANT};
  for (int kind = 0; kind < 4; ++kind) {
    // The kind is set directly, since only the mapping from kind to message is tested here and
    // nothing is sent.
    f.dialog.m_nSearchKind = kind;
    EXPECT_EQ(f.dialog.ReplaceMessage(), messages[kind]);
  }
  EXPECT_TRUE(f.boxes.shown().empty());
}

TEST(ReplaceDialog, TypingOrAStartPositionDisablesTheButtons) {
  ReplaceFixture f;
  f.Type(2, QStringLiteral("a"), QStringLiteral("b"));
  // Each search uses up its scripted reply, so every new hit needs another one queued first. An
  // ASSERT inside the lambda leaves only the lambda, not the test.
  const auto hit = [&] {
    f.owner.answers[kv::UM_REPLACE_FIND] = {999};
    f.Click(CVRKReplaceDialog::kIdFindNext);
    ASSERT_TRUE(f.Enabled());
  };
  hit();
  QTest::keyClicks(Child<QLineEdit>(f.dialog, kv::find::kReplaceFindEdit), QStringLiteral("x"));
  EXPECT_FALSE(f.Enabled());
  hit();
  QTest::keyClicks(Child<QLineEdit>(f.dialog, kv::find::kReplaceWithEdit), QStringLiteral("y"));
  EXPECT_FALSE(f.Enabled());
  hit();
  EXPECT_EQ(kv::send<kv::wm::UM_FIND_START_POSITION>(&f.dialog, 3, 40), 1);
  EXPECT_FALSE(f.Enabled());
  EXPECT_EQ(f.dialog.GetLineNo(), 40);
  EXPECT_EQ(f.dialog.GetColNo(), 3);
}

TEST(ReplaceDialog, ChangeAllRunsUnderOneGroupId) {
  // A fixed clock makes the group id predictable: it is the low 32 bits of the time, so
  // 0x1234567890 gives 0x34567890.
  kv::testing::ScopedClock clock(0x1234567890LL);
  ReplaceFixture f;
  f.Type(3, QStringLiteral("10"), QStringLiteral("20"));
  f.owner.answers[kv::UM_REPLACE_FIND] = {999};
  f.Click(CVRKReplaceDialog::kIdFindNext);
  // Three hits: the current one and two more, then the end.
  f.owner.answers[kv::UM_REPLACE_CONSTANT] = {1, 1, 1};
  f.owner.answers[kv::UM_REPLACE_FIND] = {999, 999, 0};
  std::vector<std::pair<int, quint32>> during;
  // Installed after the first search, so it sees six of the seven messages, all of them sent while
  // Change All is running.
  f.owner.onMessage = [&](const kv::testing::ReceivedMessage&) {
    during.emplace_back(f.dialog.m_nReplaceAll, f.dialog.m_nGroupId);
  };
  f.Click(CVRKReplaceDialog::kIdChangeAll);
  EXPECT_EQ(
      f.owner.messages(),
      (std::vector<int>{kv::UM_REPLACE_FIND, kv::UM_REPLACE_CONSTANT, kv::UM_REPLACE_FIND, kv::UM_REPLACE_CONSTANT,
                        kv::UM_REPLACE_FIND, kv::UM_REPLACE_CONSTANT, kv::UM_REPLACE_FIND}));
  ASSERT_EQ(during.size(), 6U);
  for (const auto& [flag, group] : during) {
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(group, 0x34567890U);
  }
  // The flag and the group id belong to a single run; leaving them set would tie later single
  // replacements to this group.
  EXPECT_EQ(f.dialog.m_nReplaceAll, 0);
  EXPECT_EQ(f.dialog.m_nGroupId, 0U);
  EXPECT_FALSE(f.Enabled());
  // One 7502, never 7504.
  ASSERT_EQ(f.boxes.shown().size(), 1U);
  EXPECT_EQ(f.boxes.shown()[0].text, CatalogueText(msg::kChangeAllDone));
}

// No reply is queued for the replace message, so the owner answers 0 and every replacement counts
// as refused.
TEST(ReplaceDialog, ChangeAllAsksAtEveryRefusal) {
  struct Case {
    const char* name;
    std::deque<kv::Answer> answers;
    int refusalsShown;
    int replacementsSent;
  };
  // No goes on to the next hit, while Yes and Cancel both end the run. With No each time, the
  // current hit and the two further ones are tried and refused, which gives three questions.
  const Case cases[] = {
      {"no each time", {kv::Answer::No, kv::Answer::No, kv::Answer::No}, 3, 3},
      {"yes ends", {kv::Answer::Yes}, 1, 1},
      {"cancel ends", {kv::Answer::No, kv::Answer::Cancel}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplaceFixture f;
    f.Type(0, QStringLiteral("M0000"), QStringLiteral("M0001"));
    // The first reply serves Find Next. What is left for Change All is two hits and the final
    // miss.
    f.owner.answers[kv::UM_REPLACE_FIND] = {999, 999, 999, 0};
    f.Click(CVRKReplaceDialog::kIdFindNext);
    f.boxes->answers = c.answers;
    f.Click(CVRKReplaceDialog::kIdChangeAll);
    int sent = 0;
    for (int m : f.owner.messages()) sent += m == kv::UM_REPLACE_BIT_DEVICE ? 1 : 0;
    EXPECT_EQ(sent, c.replacementsSent);
    // The exact count also shows that no closing box follows a run in which nothing was replaced.
    ASSERT_EQ(static_cast<int>(f.boxes.shown().size()), c.refusalsShown);
    for (const auto& box : f.boxes.shown()) {
      EXPECT_EQ(box.text, CatalogueText(msg::kChangeAllRefused));
      EXPECT_EQ(box.buttons, kv::Buttons::YesNoCancel);
    }
    EXPECT_EQ(f.dialog.m_nReplaceAll, 0);
  }
}

TEST(ReplaceDialog, ChangeAllFinishesARungCommentBeforeMovingOn) {
  ReplaceFixture f;
  f.Type(2, QStringLiteral("motor"), QStringLiteral("pump"));
  f.owner.answers[kv::UM_REPLACE_FIND] = {999, 0};
  f.Click(CVRKReplaceDialog::kIdFindNext);
  // 888: another match in the same comment follows.
  f.owner.answers[kv::UM_REPLACE_TEXT] = {888, 999};
  f.Click(CVRKReplaceDialog::kIdChangeAll);
  EXPECT_EQ(f.owner.messages(), (std::vector<int>{kv::UM_REPLACE_FIND, kv::UM_REPLACE_TEXT, kv::UM_REPLACE_TEXT,
                                                  kv::UM_REPLACE_FIND}));
  ASSERT_EQ(f.boxes.shown().size(), 1U);
  EXPECT_EQ(f.boxes.shown()[0].text, CatalogueText(msg::kChangeAllDone));
}

// The result is the index just after the inserted text, which is where a following search can
// start, or -1 with the text unchanged when there is no match. For ABCABC from index 2, BC is
// found at 4 and replaced by X, giving ABCAX and 4 + 1 = 5. With an empty replacement the result
// is the match position itself.
TEST(ReplaceDialog, ReplaceTextOnce) {
  struct Case {
    const char* text;
    const char* find;
    const char* with;
    int start;
    const char* after;
    int result;
  };
  const Case cases[] = {
      {"ABCABC", "BC", "X", 2, "ABCAX", 5}, {"ABCABC", "BC", "X", 6, "ABCABC", -1},
      {"ABCABC", "BC", "X", 0, "AXABC", 2}, {"ABCABC", "bc", "X", 0, "ABCABC", -1},  // exact case
      {"ABC", "BC", "", 1, "A", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(ReplaceTextOnce(text, QString::fromLatin1(c.find), QString::fromLatin1(c.with), c.start), c.result);
    EXPECT_EQ(text, QString::fromLatin1(c.after));
  }
}

TEST(FindStepDialog, AcceptsOnlyAWholeNumber) {
  kv::testing::ScopedMessageBoxes boxes;
  CVRKFindStepDialog dialog;
  // Queued before DoModal, which blocks until the dialog closes. The hook therefore carries out
  // the whole session, first a refused entry and then a valid one.
  kv::testing::onNextModal(QStringLiteral("9121"), [&](QDialog* d) {
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("9004"));
    auto* ok = d->findChild<QPushButton*>(QStringLiteral("1"));
    // Selecting everything makes the typed text replace the initial 0; without it the edit would
    // hold a mixture of both.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1x"));
    QTest::mouseClick(ok, Qt::LeftButton);
    // Refused: the dialog stays open.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(boxes.shown().size(), 1U);
    // The refused text is still in the edit, so it is selected again and overwritten by 42.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("42"));
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(dialog.DoModal(), CVRKFindStepDialog::kIdOk);
  EXPECT_EQ(dialog.m_nStep, 42);

  CVRKFindStepDialog cancelled;
  kv::testing::onNextModal(QStringLiteral("9121"), [](QDialog* d) {
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
  });
  EXPECT_EQ(cancelled.DoModal(), CVRKFindStepDialog::kIdCancel);
  // Cancel leaves the step at its initial value of 0, so a caller has to look at the result of
  // DoModal to tell it from a chosen step 0.
  EXPECT_EQ(cancelled.m_nStep, 0);
}

}  // namespace
