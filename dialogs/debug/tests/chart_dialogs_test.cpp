// The trigger and time-chart dialogs on the shipped 8241 device map, with a
// recording connection and the clock overridden.

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>

#include <set>

#include "VRKDebug.h"
#include "comm/testing/sim_connection.h"
#include "dialogs/debug/core/VRKTimeChart.h"
#include "dialogs/debug/core/VRKTimeChartDevice.h"
#include "dialogs/debug/core/VRKTrigger.h"
#include "dialogs/debug/tests/debug_fixture.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "platform/plugin_library.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/scoped_clock.h"

namespace {

using debug_test::click;
using debug_test::control;
using debug_test::shownRows;
using kv::comm::testing::RecordingCommManager;

// The message numbers of the boxes shown (0 for any other text).
std::vector<int> shown(const kv::testing::ScopedMessageBoxes& boxes) {
  // The result keeps one entry for each box, in the order shown, so comparing it with a list of
  // ids checks the number and order of the boxes as well as their text.
  std::vector<int> ids;
  CVRKMessageStr catalogue;
  for (const kv::testing::ShownBox& box : boxes.shown()) {
    int found = 0;
    // The search does not stop at a match, so if two ids shared one text the later one in
    // kTriggerChartAll would be reported.
    for (int id : VRKDebugMessages::kTriggerChartAll) {
      QString text;
      // The lookup result is tested first, so an id without a catalogue text can't match a box
      // whose text happens to be empty.
      if (catalogue.VRKGetMessage(text, id) && text == box.text) found = id;
    }
    ids.push_back(found);
  }
  return ids;
}

// Joining the names lets one string comparison check count, order and content together. An empty
// list gives an empty string. The cast is unchecked, so the list may hold nothing but
// CVRKDeviceEntity objects.
QString names(const CObArray& list) {
  QStringList out;
  for (CObject* o : list) out << static_cast<CVRKDeviceEntity*>(o)->GetName();
  return out.join(QLatin1Char(','));
}

class ChartDialogs : public debug_test::ShippedMap {
 protected:
  // This points into the device map of the base class, which is built before this member and
  // destroyed after it.
  RecordingCommManager comm{1, nullptr, &devices.map};
  CVRKDataArray list;
};

// Each row of the table opens a fresh dialog, fills in name and count, and accepts it. A message
// of 0 means that no box appears and the dialog closes as accepted.
TEST_F(ChartDialogs, DeviceSelectionChecksAndPicks) {
  const struct {
    const char* name;
    const char* count;
    bool word;
    int message;
    // An empty name gives 4030, a zero or empty count 4031, and the name Q1 gives 4032. The number
    // of picked devices can be lower than the count typed: 20 from X0000 yields 8, and 3 from
    // X0063E yields 2.
    int chosen;
  } cases[] = {{"", "1", false, 4030, 0},   {"X0000", "0", false, 4031, 0}, {"X0000", "", false, 4031, 0},
               {"Q1", "1", false, 4032, 0}, {"X0000", "20", false, 0, 8},   {"X0063E", "3", false, 0, 2},
               {"D0000", "2", true, 0, 2}};
  for (const auto& c : cases) {
    kv::testing::ScopedMessageBoxes boxes;
    CVRKDeviceSelection dialog(&devices.map, nullptr);
    control<QLineEdit>(&dialog, "19006")->setText(QString::fromLatin1(c.name));
    control<QLineEdit>(&dialog, "19030")->setText(QString::fromLatin1(c.count));
    // The bit rows leave the radio buttons as the dialog opens them; D0000 is the one case that
    // switches to word.
    if (c.word) control<QRadioButton>(&dialog, "19011")->setChecked(true);
    dialog.accept();
    EXPECT_EQ(shown(boxes), c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.name;
    // A new QDialog already has the result Rejected, so a refused accept() leaves it unchanged and
    // needs no reject() call.
    EXPECT_EQ(dialog.result(), c.message ? QDialog::Rejected : QDialog::Accepted);
    EXPECT_EQ(static_cast<int>(dialog.GetChosen().size()), c.chosen) << c.name;
  }
}

TEST_F(ChartDialogs, DeviceListAddsUpToEightRows) {
  kv::testing::ScopedMessageBoxes boxes;
  std::vector<CVRKDeviceEntity*> six;
  // Six rows leave room for just two more, which makes the next request of three overflow the
  // limit of eight.
  for (const char* n : {"X0000", "X0001", "X0002", "X0003", "X0004", "X0005"}) six.push_back(bit(n));
  CVRKTimeChartDevice dialog(&devices.map, six, 200);
  {
    int stepsRan = 0;
    // The step has to be registered before OnDevice, because that call opens a modal dialog and
    // returns only after it has closed.
    kv::testing::onNextModal(QStringLiteral("dialog19016"), [&stepsRan](QDialog* d) {
      ++stepsRan;
      control<QLineEdit>(d, "19006")->setText(QStringLiteral("M0000"));
      control<QLineEdit>(d, "19030")->setText(QStringLiteral("3"));
      click(d, "1");
    });
    dialog.OnDevice();
    // Without this count the test could pass with the dialog never opened, since the checks inside
    // the step would simply not run.
    EXPECT_EQ(stepsRan, 1);
  }
  // Six rows and three devices would make nine. M00000 and M00001 fill rows 6 and 7, the third is
  // dropped, and 4101 reports it.
  EXPECT_EQ(shown(boxes), std::vector<int>{4101});
  EXPECT_EQ(shownRows(&dialog).size(), 8u);
  EXPECT_EQ(shownRows(&dialog)[7], (QStringList{"M00001", "BIT"}));
  dialog.OnDevice();  // no selection opens with 8 rows
  // The recorder keeps every box since its construction, so the earlier 4101 is listed again
  // before the new 4100.
  EXPECT_EQ(shown(boxes), (std::vector<int>{4101, 4100}));
}

TEST_F(ChartDialogs, DeviceListMovesReplacesAndDeletesRows) {
  CVRKTimeChartDevice dialog(&devices.map, {bit("X0000"), word("D0010"), bit("M0001")}, 200);
  auto* tree = control<QTreeWidget>(&dialog, "19014");
  tree->setCurrentItem(tree->topLevelItem(0));
  dialog.OnUp();
  // Moving the first row up changes nothing, and the row stays selected.
  EXPECT_EQ(tree->indexOfTopLevelItem(tree->currentItem()), 0);
  // The selection travels with the moved row, so repeated calls carry the same device on: X0000
  // goes from row 0 to 1 and then to 2, with D0010 and M0001 each sliding up one place.
  dialog.OnDown();
  EXPECT_EQ(tree->indexOfTopLevelItem(tree->currentItem()), 1);
  dialog.OnDown();
  dialog.OnDown();  // already last
  EXPECT_EQ(tree->indexOfTopLevelItem(tree->currentItem()), 2);
  EXPECT_EQ(shownRows(&dialog)[2], (QStringList{"X00000", "BIT"}));
  EXPECT_EQ(shownRows(&dialog)[0][1], QStringLiteral("WORD"));

  int stepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19016"), [&stepsRan](QDialog* d) {
    ++stepsRan;
    // Editing replaces exactly one row, so the count can't be changed. The bit button is already
    // checked because the edited row holds a bit device.
    EXPECT_FALSE(control<QLineEdit>(d, "19030")->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(d, "19010")->isChecked());
    control<QLineEdit>(d, "19006")->setText(QStringLiteral("X0010"));
    click(d, "1");
  });
  dialog.OnEditRow(2);
  EXPECT_EQ(stepsRan, 1);
  EXPECT_EQ(shownRows(&dialog)[2][0], QStringLiteral("X00010"));

  // The rows are now D0010, M0001, X0010. Deleting the first leaves M0001 at index 0 and X0010 at
  // index 1.
  tree->setCurrentItem(tree->topLevelItem(0));
  QTest::keyClick(tree, Qt::Key_Delete);
  dialog.accept();
  // A wrong size must end the test here, because the next line reads index 1.
  ASSERT_EQ(dialog.GetDevices().size(), 2u);
  EXPECT_EQ(dialog.GetDevices()[1], bit("X0010"));
}

TEST_F(ChartDialogs, IntervalList) {
  CVRKTimeChartDevice dialog(&devices.map, {}, 200);
  auto* box = control<QComboBox>(&dialog, "19085");
  QStringList entries;
  for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
  EXPECT_EQ(entries, (QStringList{"10msec", "50msec", "100msec", "200msec", "500msec", "1000msec"}));
  // The 200 passed to the constructor picks the matching entry instead of the first one.
  EXPECT_EQ(box->currentText(), QStringLiteral("200msec"));
  box->setCurrentIndex(4);
  // The interval comes back as a plain number of milliseconds: index 4 is 500msec and gives 500.
  EXPECT_EQ(dialog.GetInterval(), 500);
}

TEST_F(ChartDialogs, ChartOpensWithEightEmptyChannels) {
  CVRKTimeChartDialog chart(&devices.map, &comm, &list);
  for (int r = 0; r < 8; ++r) {
    CVRKTimeChartEntity* c = chart.Channel(r);
    ASSERT_NE(c, nullptr);
    // On a new chart the ids follow the rows, from 1000 to 1007. This holds only until settings
    // change, after which a row may carry some other id of the pool.
    EXPECT_EQ(c->objectName(), QString::number(1000 + r));
    EXPECT_EQ(c->windowTitle(), QStringLiteral("TimeChart"));
    // Rows are 30 pixels apart, so row 7 starts at 14 + 30 * 7 = 224.
    EXPECT_EQ(c->geometry(), QRect(115, 14 + 30 * r, 447, 30));
    EXPECT_EQ(control<QPushButton>(&chart, QByteArray::number(19063 + r).constData())->text(),
              QStringLiteral("..."));
  }
  auto* scroll = control<QScrollBar>(&chart, "19072");
  EXPECT_EQ(scroll->minimum(), 0);
  EXPECT_EQ(scroll->maximum(), 999);
  // The scroll range covers the sample indexes 0 to 999, and the chart opens at the newest end.
  EXPECT_EQ(scroll->value(), 999);
}

TEST_F(ChartDialogs, StartStopAndSampling) {
  // Fixing the tick at 5000 lets the test decide exactly how much time passes between two OnTimer
  // calls.
  kv::testing::ScopedClock clock(5000);
  list.Add(bit("X0001"));
  bit("X0001")->SetCurrValue(1);
  CVRKTimeChartDialog chart(&devices.map, &comm, &list);
  // The chart takes its first channels from the list, so the device must be added before the chart
  // is built.
  EXPECT_EQ(chart.Channel(0)->GetDevice(), bit("X0001"));
  EXPECT_EQ(control<QPushButton>(&chart, "19063")->text(), QStringLiteral("X00001"));
  chart.OnStart();
  EXPECT_TRUE(list.IsOnlineMonitorRegist());
  EXPECT_TRUE(chart.Timer().isActive());
  // Settings and closing are barred while the chart runs; 19056 is the one button here that
  // becomes usable, and OnStop reverses all four states.
  for (const char* id : {"19084", "19055", "19029"}) EXPECT_FALSE(control<QPushButton>(&chart, id)->isEnabled());
  EXPECT_TRUE(control<QPushButton>(&chart, "19056")->isEnabled());

  auto newest = [&] { return chart.Channel(0)->GetSamples().At(999); };
  chart.OnTimer();  // the first tick samples at once
  EXPECT_EQ(newest(), 1u);
  bit("X0001")->SetCurrValue(0);
  // The device has already gone to 0, yet the newest sample stays 1 because fewer than 200 ms have
  // passed since the first tick.
  for (int ms : {10, 100, 190}) {
    clock.setTick(5000 + ms);
    chart.OnTimer();
    EXPECT_EQ(newest(), 1u) << ms;
  }
  // Exactly 200 ms after the first sample is enough for the next one, so the limit itself counts
  // as elapsed.
  clock.setTick(5200);
  chart.OnTimer();
  EXPECT_EQ(newest(), 0u);
  // The older value moved down one place. Had one of the early ticks sampled, a 0 would stand
  // here.
  EXPECT_EQ(chart.Channel(0)->GetSamples().At(998), 1u);
  // A channel without a device collects nothing, not even zeros.
  EXPECT_EQ(chart.Channel(1)->GetSamples().At(999), kv::debug::ChartSamples::kNoSample);
  // Sampling reads the value held by the device entity and records no command on the connection.
  EXPECT_TRUE(comm.records.empty());

  chart.OnStop();
  EXPECT_FALSE(chart.Timer().isActive());
  for (const char* id : {"19084", "19055", "19029"}) EXPECT_TRUE(control<QPushButton>(&chart, id)->isEnabled());
  EXPECT_FALSE(control<QPushButton>(&chart, "19056")->isEnabled());
}

// A chart and a trigger watch begun on a connection end with it: the
// chart stops as Stop stops it, the watch closes as Cancel closes it.
// Begun without one, they run on.
TEST_F(ChartDialogs, ChartAndTriggerWatchEndWithTheirConnection) {
  kv::testing::ScopedMessageBoxes boxes;
  list.Add(bit("X0001"));
  kv::testing::SimConnection connected(&devices.map);
  ASSERT_TRUE(connected.connect());
  // The first pass uses a manager that is connected, the second the recording one, which was never
  // connected. The casts give both pointers the common type that the braced list needs.
  for (CVRKCommManager* manager : {static_cast<CVRKCommManager*>(&connected.manager),
                                   static_cast<CVRKCommManager*>(&comm)}) {
    const bool ends = manager == &connected.manager;
    SCOPED_TRACE(ends);
    CVRKTimeChartDialog chart(&devices.map, manager, &list);
    chart.OnStart();
    // Both windows tick once before the connection is cut, and the assertions below make sure
    // neither has ended early.
    chart.OnTimer();
    CVRKTriggerRunDialog run(manager, bit("X0001"), kv::debug::Edge::Rising, 0);
    run.OnTimer();
    ASSERT_TRUE(chart.IsRunning());
    ASSERT_TRUE(run.Timer().isActive());

    manager->DisConnect();
    // The ticks are called by hand, so one tick after the disconnect is all that each window gets
    // to react.
    chart.OnTimer();
    run.OnTimer();
    EXPECT_EQ(chart.IsRunning(), !ends);
    EXPECT_EQ(chart.Timer().isActive(), !ends);
    EXPECT_EQ(control<QPushButton>(&chart, "19029")->isEnabled(), ends) << "Close";
    EXPECT_EQ(run.Timer().isActive(), !ends);
    if (chart.IsRunning()) chart.OnStop();
  }
  // Both windows end silently; losing the connection raises no message box.
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ChartDialogs, ScrollingMovesEveryChannel) {
  CVRKTimeChartDialog chart(&devices.map, &comm, &list);
  auto* scroll = control<QScrollBar>(&chart, "19072");
  // A page is 10 samples, so the value goes from 999 to 989; a single step further down moves it
  // by 1.
  scroll->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(scroll->value(), 989);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(chart.Channel(r)->GetSamples().ViewPosition(), 989);
  scroll->setValue(999);
  scroll->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(chart.Channel(7)->GetSamples().ViewPosition(), 998);
  // A drag applies when the thumb is let go.
  scroll->setSliderDown(true);
  scroll->setSliderPosition(500);
  // The thumb is held at 500, but the channels still show the position from before the drag.
  EXPECT_EQ(chart.Channel(0)->GetSamples().ViewPosition(), 998);
  scroll->setSliderDown(false);
  // setSliderDown(false) already emits this signal. Sending it again shows that a repeated release
  // leaves the view at 500.
  emit scroll->sliderReleased();
  EXPECT_EQ(chart.Channel(0)->GetSamples().ViewPosition(), 500);
}

TEST_F(ChartDialogs, SettingsMovesKeepsAndFreesChannels) {
  list.Add(bit("X0000"));
  list.Add(word("D0010"));
  CVRKTimeChartDialog chart(&devices.map, &comm, &list);
  // The two different values and the two ids below act as marks, so that later checks can tell a
  // moved channel from a newly created one.
  chart.Channel(0)->Samples().Add(1);
  chart.Channel(1)->Samples().Add(42);
  const int idX = chart.Channel(0)->GetId();
  const int idD = chart.Channel(1)->GetId();

  // The same devices come back in swapped order. Channels are matched by device and not by row:
  // each keeps its id and samples, and only its place, button text and list position change.
  chart.ApplySettings({word("D0010"), bit("X0000")}, 500);
  EXPECT_EQ(chart.GetInterval(), 500);
  EXPECT_EQ(names(list), QStringLiteral("D0010,X00000"));
  EXPECT_EQ(chart.Channel(0)->GetId(), idD);
  EXPECT_EQ(chart.Channel(0)->GetSamples().At(999), 42u);
  EXPECT_EQ(chart.Channel(0)->geometry(), QRect(115, 14, 447, 30));
  EXPECT_EQ(chart.Channel(1)->GetId(), idX);
  EXPECT_EQ(chart.Channel(1)->GetSamples().At(999), 1u);
  EXPECT_EQ(control<QPushButton>(&chart, "19063")->text(), QStringLiteral("D0010"));
  for (int r = 2; r < 8; ++r) {
    EXPECT_EQ(chart.Channel(r)->GetDevice(), nullptr);
    EXPECT_EQ(chart.Channel(r)->GetSamples().At(999), kv::debug::ChartSamples::kNoSample);
  }
  // Eight channels draw their ids from a range of twenty. The set drops duplicates, so a size of 8
  // proves that no two rows share an id.
  auto distinctIds = [&] {
    std::set<int> ids;
    for (int r = 0; r < 8; ++r) {
      const int id = chart.Channel(r)->GetId();
      EXPECT_TRUE(id >= 1000 && id < 1020) << id;
      EXPECT_EQ(chart.Channel(r)->objectName(), QString::number(id));
      ids.insert(id);
    }
    return ids.size();
  };
  EXPECT_EQ(distinctIds(), 8u);

  chart.ApplySettings({bit("M0000")}, 500);
  EXPECT_EQ(chart.Channel(0)->GetDevice(), bit("M0000"));
  EXPECT_EQ(control<QPushButton>(&chart, "19064")->text(), QStringLiteral("..."));
  // Both old channels were destroyed and their ids came back.
  int taken = 0;
  for (int id = 1000; id < 1020; ++id) taken += chart.Pool().IsTaken(id) ? 1 : 0;
  // Eight taken ids for eight channels show that the dropped ones were given back; a leak would
  // raise this number.
  EXPECT_EQ(taken, 8);
  EXPECT_EQ(distinctIds(), 8u);
  // Twelve ids are free at this point, so losing even one per call would empty the pool well
  // before the twentieth round.
  for (int i = 0; i < 20; ++i) chart.ApplySettings({bit("X0000"), bit("X0001")}, 200);
  EXPECT_EQ(distinctIds(), 8u);
  EXPECT_EQ(names(list), QStringLiteral("X00000,X00001"));
}

TEST_F(ChartDialogs, SettingsDialogTakesTheRows) {
  list.Add(bit("X0000"));
  list.Add(word("D0010"));
  CVRKTimeChartDialog chart(&devices.map, &comm, &list);
  int stepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19014"), [&stepsRan](QDialog* d) {
    ++stepsRan;
    EXPECT_EQ(shownRows(d), (std::vector<QStringList>{{"X00000", "BIT"}, {"D0010", "WORD"}}));
    auto* tree = control<QTreeWidget>(d, "19014");
    tree->setCurrentItem(tree->topLevelItem(1));
    // This button moves the selected row up, which puts D0010 in front of X0000 before OK is
    // clicked.
    click(d, "19052");
    click(d, "1");
  });
  chart.OnSettings();
  EXPECT_EQ(stepsRan, 1);
  EXPECT_EQ(names(list), QStringLiteral("D0010,X00000"));
}

TEST_F(ChartDialogs, DestroyingARunningChartEndsMonitoring) {
  for (bool running : {true, false}) {
    // Each pass switches monitoring on again, because the first one is expected to leave it off.
    comm.MonitorStart(1);
    {
      CVRKTimeChartDialog chart(&devices.map, &comm, &list);
      if (running) chart.OnStart();
    }
    // The inner scope has destroyed the chart. One that was running takes monitoring down to 0,
    // while one never started leaves the mode it found.
    EXPECT_EQ(comm.GetMonitorMode(), running ? 0 : 1);
    EXPECT_TRUE(comm.records.empty());
  }
}

TEST_F(ChartDialogs, TriggerDialogChoosesABitDevice) {
  kv::testing::ScopedMessageBoxes boxes;
  list.Add(bit("X0001"));
  CVRKTriggerDialog dialog(&devices.map, &list);
  EXPECT_EQ(control<QLineEdit>(&dialog, "19006")->text(), QStringLiteral("X00001"));
  // The dialog takes its opening name from the list and then empties it. The list is filled again
  // only when a device is accepted.
  EXPECT_TRUE(list.IsEmpty());
  CVRKMessageStr catalogue;
  QString text;
  catalogue.VRKGetMessage(text, 4110);
  // The label is compared with the catalogue text, so the test does not depend on the wording.
  EXPECT_EQ(control<QLabel>(&dialog, "19082")->text(), text);
  click(&dialog, "19053");
  catalogue.VRKGetMessage(text, 4111);
  EXPECT_EQ(control<QLabel>(&dialog, "19082")->text(), text);
  EXPECT_EQ(dialog.GetEdge(), kv::debug::Edge::Falling);

  for (const char* name : {"", "Q1"}) {
    control<QLineEdit>(&dialog, "19006")->setText(QString::fromLatin1(name));
    dialog.accept();
  }
  // The empty name gives 4114 and Q1 gives 4115. Neither closes the dialog.
  EXPECT_EQ(shown(boxes), (std::vector<int>{4114, 4115}));
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  control<QLineEdit>(&dialog, "19006")->setText(QStringLiteral("X0001"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(names(list), QStringLiteral("X00001"));
  // Accepting puts the chosen device in the list and registers it for monitoring, so that its
  // value gets refreshed during the watch.
  EXPECT_TRUE(list.IsOnlineMonitorRegist());
}

TEST_F(ChartDialogs, TriggerRunFindsItsEdge) {
  const struct {
    kv::debug::Edge edge;
    quint32 start;
    std::vector<quint32> values;
    // In the first case the bit starts on, so the two reads of 1 don't count. It must go to 0
    // first, and only the following 1 is a rising edge.
    int message;
  } cases[] = {{kv::debug::Edge::Rising, 1, {1, 1, 0, 1}, 4123},
               {kv::debug::Edge::Falling, 1, {1, 0}, 4124},
               {kv::debug::Edge::Reversing, 0, {0, 1}, 4125}};
  for (const auto& c : cases) {
    kv::testing::ScopedMessageBoxes boxes;
    CVRKDeviceEntity* x = bit("X0001");
    x->SetCurrValue(c.start);
    CVRKTriggerRunDialog run(&comm, x, c.edge, c.start);
    EXPECT_TRUE(run.Timer().isActive());
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      x->SetCurrValue(c.values[i]);
      run.OnTimer();
      // The message may come with the last value only; a box at an earlier read means that the
      // watch fired too soon.
      if (i + 1 < c.values.size()) {
        EXPECT_TRUE(boxes.shown().empty());
      }
    }
    EXPECT_EQ(shown(boxes), std::vector<int>{c.message});
    EXPECT_EQ(run.result(), 1);
    EXPECT_FALSE(run.Timer().isActive());
  }
}

TEST_F(ChartDialogs, TriggerRunProgressAndValueChange) {
  kv::testing::ScopedMessageBoxes boxes;
  CVRKDeviceEntity* x = bit("X0001");
  x->SetCurrValue(0);
  CVRKTriggerRunDialog run(&comm, x, kv::debug::Edge::Rising, 0);
  auto* progress = control<QProgressBar>(&run, "19053");
  for (int i = 1; i <= 100; ++i) {
    run.OnTimer();
    // The bar advances by one for each tick up to 100, and the 101st tick takes it back to 0.
    ASSERT_EQ(progress->value(), i);
  }
  run.OnTimer();
  EXPECT_EQ(progress->value(), 0);
  // The bit stays 0 throughout, so the watch goes on without a time limit and sends nothing.
  for (int i = 0; i < 1000; ++i) run.OnTimer();
  EXPECT_TRUE(comm.records.empty());

  // Answers are used up in order: the first OnChangeValue is declined and records nothing, the
  // second is confirmed and writes.
  boxes.answer(kv::Answer::No);
  boxes.answer(kv::Answer::Yes);
  run.OnChangeValue();
  EXPECT_TRUE(comm.records.empty());
  run.OnChangeValue();
  ASSERT_EQ(boxes.shown().size(), 2u);
  // The offered value is the opposite of the present one, here 1 for 0.
  EXPECT_EQ(boxes.shown()[1].text,
            QStringLiteral("X00001 has the present value 0. Do you want to change it to 1?"));
  EXPECT_EQ(boxes.shown()[1].buttons, kv::Buttons::YesNoCancel);
  ASSERT_EQ(comm.records.size(), 1u);
  EXPECT_EQ(comm.records[0].flag, 1);
  ASSERT_NE(comm.chain(0), nullptr);
  EXPECT_EQ(comm.chain(0)->GetCommData(0)->GetReplyID(), 1138);
  EXPECT_EQ(comm.calls(0).size(), 1);
  EXPECT_TRUE(comm.calls(0)[0].startsWith(QStringLiteral("WriteBitDeviceValue")))
      << comm.calls(0)[0].toStdString();
  EXPECT_TRUE(run.Timer().isActive());  // the run goes on
}

class ChartEntryPoints : public ChartDialogs {
 protected:
  kv::PluginLibrary library{QStringLiteral("VRKDebug.dll")};
};

TEST_F(ChartEntryPoints, NullArgumentsShowNothing) {
  ASSERT_TRUE(library.isLoaded());
  for (const char* name : {"VRKDebug_TimeChart", "VRKDebug_Trigger"}) {
    // Both entry points are called through the trigger's function type, so they must keep the same
    // parameters and return type.
    auto f = library.entryPoint<VRKDebugTriggerFn>(name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f(nullptr, &comm, &list), 0);
    EXPECT_EQ(f(&devices.map, nullptr, &list), 0);
    EXPECT_EQ(f(&devices.map, &comm, nullptr), 0);
  }
}

TEST_F(ChartEntryPoints, TriggerRunsAfterOkOnly) {
  ASSERT_TRUE(library.isLoaded());
  auto trigger = library.entryPoint<VRKDebugTriggerFn>("VRKDebug_Trigger");
  {
    int stepsRan = 0;
    kv::testing::onNextModal(QStringLiteral("dialog19009"), [&stepsRan](QDialog* d) {
      ++stepsRan;
      click(d, "2");
    });
    // Cancelling returns 0 and leaves the list empty. No step is queued for the run dialog, as it
    // must not open.
    EXPECT_EQ(trigger(&devices.map, &comm, &list), 0);
    EXPECT_EQ(stepsRan, 1);
    EXPECT_TRUE(list.IsEmpty());
  }
  int stepsRan = 0;
  // Both steps are queued before the call, since the two dialogs open one after the other inside
  // it.
  kv::testing::onNextModal(QStringLiteral("dialog19009"), [&stepsRan](QDialog* d) {
    ++stepsRan;
    control<QLineEdit>(d, "19006")->setText(QStringLiteral("X0001"));
    click(d, "1");
  });
  kv::testing::onNextModal(QStringLiteral("dialog19010"), [&stepsRan](QDialog* d) {
    ++stepsRan;
    EXPECT_TRUE(control<QLabel>(d, "19028")->text().startsWith(QStringLiteral("X00001 is being watched")));
    click(d, "2");
  });
  // The result is 1 although the run was cancelled: it depends on the first dialog being accepted,
  // not on an edge being found.
  EXPECT_EQ(trigger(&devices.map, &comm, &list), 1);
  EXPECT_EQ(stepsRan, 2);
  EXPECT_EQ(names(list), QStringLiteral("X00001"));
  EXPECT_TRUE(list.IsOnlineMonitorRegist());
}

}  // namespace
