// The system-device monitor against the in-process simulated controller:
// its registered page is polled by the connection's monitoring and the
// polled values reach the grid.

#include <QMainWindow>
#include <QTest>

#include "comm/VRKCommManager.h"
#include "comm/sim_controller.h"
#include "comm/testing/sim_connection.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "main/views/VRKSystemDeviceMonitorDialog.h"
#include "main/views/spread_grid.h"
#include "main/views/tests/monitor_fixture.h"

namespace {

// An upper limit only: the wait ends as soon as the value appears, so the full time is spent only
// on a failure.
constexpr int kWaitMs = 30000;

TEST(MonitorEndToEnd, DTabShowsAValuePokedIntoTheController) {
  kv::testing::ShippedDeviceMap devices(monitor_test::kSeries, monitor_test::kType);
  ASSERT_TRUE(devices.Loaded());
  CVRKDataArray list;  // the project's system-monitor list; outlives the connection
  kv::testing::SimConnection connection(&devices.map);
  connection.sim->setMode(34);
  connection.manager.SetMonitorPeriod(20);
  // The connection knows the list before the dialog exists; the dialog later registers its page in
  // this same list.
  connection.frame.monitorLists.push_back(&list);
  ASSERT_TRUE(connection.connect());
  connection.manager.MonitorStart(1);

  QMainWindow frame;
  CVRKSystemDeviceMonitorDialog dialog(&frame);
  dialog.SetDeviceContainer(connection.manager.GetOrvane());
  dialog.SetMainFrame(&frame, &list);
  dialog.OnInitDialog();
  CVRKSystemDeviceTab* tab = dialog.Tab();
  for (int i = 0; i < tab->GetItemCount(); ++i) {
    if (tab->GetGroup(i)->GetWordSymbol() == "D") tab->Bar()->setCurrentIndex(i);
  }
  // Also fails if the loop found no D tab and another kind stayed selected.
  ASSERT_EQ(dialog.Page().GetGroup()->GetWordSymbol(), "D");
  ASSERT_EQ(list.GetSize(), 16);

  CVRKDeviceEntity* d3 = devices.map.GetDeviceEntity(QStringLiteral("D0003"), 0);
  ASSERT_NE(d3, nullptr);
  // The value is written to the controller, not to the map, so it can reach the grid only by being
  // polled.
  connection.sim->poke(d3->GetDirectAddr(), 0xBEEF);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // Redraws at each check instead of waiting for the dialog's own timer. D3 is the fourth
        // value of the first row, hence column 4, and 0xBEEF shows as 48879.
        dialog.OnTimer();
        return dialog.Grid()->CellText(4, 1) == QString::number(0xBEEF);
      },
      kWaitMs));
  // Monitoring is stopped while the dialog and its registered entries still exist.
  connection.manager.MonitorStart(0);
}

}  // namespace
