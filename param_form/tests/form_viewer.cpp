// Shows one parameter form or dialog on fixture data, for looking at it by
// eye.
//
//   param_form_viewer [form] [--grab file.png]
//
// form: "common" (the default), "extension" (with its hidden uploaded group
// shown), "device" (the device selection dialog on D0100), "copy" (the
// slot copy dialog), "iocontact" (the I/O contact setting dialog with all
// five pages on 130/'E'; --tab N shows page N, the interrupt and SIO pages
// switched on), "motion" (with a few actions and patterns), "counter" (the
// high-speed counter form, channel 1 in Phase 1) or "counter2" (channel 1 in
// Phase 2, the eight-row grid). With --grab the
// window is drawn into the PNG file and the viewer ends; without it the window
// stays open.

#include <QApplication>
#include <QGroupBox>
#include <QStringList>
#include <QTabBar>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "param_form/forms/VRKDlgDevice.h"
#include "param_form/forms/VRKFVParamXSpeedCounter.h"
#include "param_form/forms/VRKSlotCopyDialog.h"
#include "param_form/model/VRKMoitonActItem.h"
#include "param_form/model/VRKMotionPatternItem.h"
#include "param_form/testing/common_form_fixture.h"
#include "param_form/testing/ext_slot_form_fixture.h"
#include "param_form/testing/io_contact_fixture.h"
#include "param_form/testing/motion_form_fixture.h"

// Builds the chosen form on fixture data, then either leaves it open or saves its picture. The
// exit code is 2 for an unknown form name, 1 when the fixture data or the picture fails, and
// otherwise what the event loop returns.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  QString grab;
  QString which = QStringLiteral("common");
  int tab = 0;
  for (int i = 1; i < args.size(); ++i) {
    // An option counts only when a value follows it. As the last argument it falls through to the
    // form name and is refused below.
    if (args[i] == QLatin1String("--grab") && i + 1 < args.size())
      grab = args[++i];
    else if (args[i] == QLatin1String("--tab") && i + 1 < args.size())
      tab = args[++i].toInt();
    else
      which = args[i];
  }
  const QStringList forms{"common", "extension", "device", "copy", "iocontact", "motion", "counter", "counter2"};
  // Refusing unknown names here lets the last branches below go without a check of their own.
  if (!forms.contains(which)) {
    std::fprintf(stderr, "unknown form: %s (forms: %s)\n", qPrintable(which), qPrintable(forms.join(", ")));
    return 2;
  }

  // The fixtures are declared before the widgets and so are destroyed after them, because the
  // forms work on the fixtures' data. For the copy dialog, window also goes before the extension
  // form it was built on.
  std::unique_ptr<kv::testing::CommonFormFixture> common;
  std::unique_ptr<kv::testing::ExtSlotFormFixture> slotData;
  std::unique_ptr<kv::testing::IoContactFixture> ioContact;
  std::unique_ptr<kv::testing::MotionFormFixture> motion;
  std::unique_ptr<QWidget> extension;
  std::unique_ptr<QWidget> window;
  if (which == QLatin1String("common")) {
    common = std::make_unique<kv::testing::CommonFormFixture>();
    if (!common->loaded) {
      std::fprintf(stderr, "the fixture data could not be read\n");
      return 1;
    }
    window = common->MakeForm();
    window->setWindowTitle(QStringLiteral("COMMON"));
  } else if (which == QLatin1String("iocontact")) {
    ioContact = std::make_unique<kv::testing::IoContactFixture>(130, 'E');
    if (!ioContact->loaded) {
      std::fprintf(stderr, "the fixture data could not be read\n");
      return 1;
    }
    // The pages keep their controls disabled while their use flag is off, so the flags are set
    // before the dialog is made.
    ioContact->record->SetInterruptUsedFlag(1);
    ioContact->record->SetInterrupt('A', 2, 1);
    ioContact->record->SetSIOUsedFlag(1);
    ioContact->record->SetSIOOutReg(1);
    ioContact->record->SetSIODatabit(2);
    auto dialog = ioContact->MakeDialog(0x1F);
    // Tabs count from 0, so 4 is the SIO page. QTabBar ignores an index it does not have, and a
    // value that is not a number was read as 0.
    dialog->Tabs()->setCurrentIndex(tab);
    window = std::move(dialog);
  } else if (which.startsWith(QLatin1String("counter"))) {
    motion = std::make_unique<kv::testing::MotionFormFixture>();
    if (!motion->loaded) {
      std::fprintf(stderr, "the fixture data could not be read\n");
      return 1;
    }
    XSpeedCounterBlock& block = *motion->data->GetSpeedCounterBlock();
    const bool phase2 = which == QLatin1String("counter2");
    // The stored phase counts from 0: 0 stands for Phase 1 and 1 for Phase 2.
    block.ch1Phase = phase2 ? 1 : 0;
    block.ch1Mode = phase2 ? 3 : 1;
    block.ch1Match1 = 1000;
    block.ch1Match2 = 2000;
    block.ch1Port1 = 2;
    block.ch1Port2 = 5;
    block.ch2Phase = 0;
    block.ch2Mode = 0;
    block.ch2Match1 = 300;
    block.ch2Port1 = 4;
    // The lookup gives null for a name that is not in the map. The block then keeps the fixture's
    // device settings and the form still opens.
    if (CVRKDeviceEntity* m10 = motion->shipped.map.GetDeviceEntity(QStringLiteral("M0010"), 0)) {
      block.useInternalDevice = 1;
      block.deviceCode = static_cast<unsigned short>(m10->GetCode());
      block.deviceAddress = static_cast<unsigned int>(m10->GetAddr());
    }
    auto form = std::make_unique<CVRKFVParamXSpeedCounter>();
    // Data and device map are handed over before OnInitialUpdate, which fills the controls from
    // them.
    kv::send<kv::wm::UM_PARAM_SET_DATALIST>(form.get(), 0, motion->data.get());
    kv::send<kv::wm::UM_PARAM_SET_DATALIST_DEVICE_MAP>(form.get(), 1, &motion->shipped.map);
    form->OnInitialUpdate();
    form->resize(520, 420);
    form->setWindowTitle(QStringLiteral("HIGH SPEED COUNTER"));
    window = std::move(form);
  } else if (which == QLatin1String("motion")) {
    motion = std::make_unique<kv::testing::MotionFormFixture>();
    if (!motion->loaded) {
      std::fprintf(stderr, "the fixture data could not be read\n");
      return 1;
    }
    for (int i = 1; i <= 3; ++i) {
      auto action = std::make_unique<CVRKMoitonActItem>();
      action->SetActionNo(static_cast<unsigned short>(i));
      action->SetDriveType(i != 2 ? 1 : 0);
      action->SetDestination(1000 * i);
      action->SetDriveSpeed(5000 * i);
      // release hands the action to the list. The loop gives actions 1 to 3 the destinations 1000,
      // 2000 and 3000, with drive type 0 for the second one so that both types can be seen.
      motion->data->GetMotionActList()->Add(action.release());
    }
    motion->data->GetMotionPatternList()->Add(new CVRKMotionPatternItem(1, QStringLiteral("1,2,3")));
    motion->data->GetMotionPatternList()->Add(new CVRKMotionPatternItem(2, QStringLiteral("(1,2)-10,3")));
    motion->data->SetIsUsedCommonDataInSystem(1);
    window = motion->MakeForm();
    window->setWindowTitle(QStringLiteral("MOTION"));
  } else {
    slotData = std::make_unique<kv::testing::ExtSlotFormFixture>();
    if (!slotData->loaded) {
      std::fprintf(stderr, "the fixture data could not be read\n");
      return 1;
    }
    // Stored before the form is made, so that both its uploaded group and the copy dialog's source
    // lists have something to show.
    slotData->StoreUploaded(1, kv::testing::ExtSlotFormFixture::kBB, 0x0064);
    slotData->StoreUploaded(4, kv::testing::ExtSlotFormFixture::kAA, 0x0064);
    extension = slotData->MakeForm();
    extension->setWindowTitle(QStringLiteral("EXTENSION"));
    if (which == QLatin1String("extension")) {
      // For looking at it, the hidden group is shown too.
      for (QGroupBox* box : extension->findChildren<QGroupBox*>()) box->setVisible(true);
      window = std::move(extension);
    } else if (which == QLatin1String("device")) {
      auto dialog = std::make_unique<CVRKDlgDevice>();
      dialog->InitDeviceDlg({}, 0, &slotData->shipped.map, QStringLiteral("D0100"));
      window = std::move(dialog);
    } else {
      // The extension form stays alive in its own pointer without being shown, because the dialog
      // is built on it.
      window = std::make_unique<CVRKSlotCopyDialog>(extension.get(), slotData->data.get());
    }
  }
  window->show();
  if (grab.isEmpty()) return app.exec();
  // The grab waits 200 ms inside the event loop so that the window can be laid out and painted
  // first. Capturing the locals by reference works because main does not leave app.exec until the
  // exit call here.
  QTimer::singleShot(200, &app, [&] {
    // QPixmap takes the picture format from the file name's suffix, and a failed save ends the
    // program with code 1.
    const bool saved = window->grab().save(grab);
    app.exit(saved ? 0 : 1);
  });
  return app.exec();
}
