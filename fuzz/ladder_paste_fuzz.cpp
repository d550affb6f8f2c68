// Pasting a clipboard image of a ladder selection, as any process can put
// it under the clipboard format, at a cursor of the ladder editor: whatever
// the bytes, every line keeps its 40 slots, no selection is left behind and
// no undo record is left open.
// Input: a flag byte (bit 0: insert mode; bit 1: start from the image the
// editor itself copies of two rungs and set the bytes named by the
// (offset, value) pairs that follow, else the rest is the image), the
// cursor's line (mod 12) and column (mod 10), then the image or the pairs.

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QMimeData>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "fuzz/ladder_fuzz.h"
#include "ladder_editor/editor/LadderCellInput.h"
#include "ladder_editor/editor/LadderEditState.h"
#include "ladder_editor/editor/LadderMoves.h"
#include "ladder_editor/editor/LadderPaste.h"
#include "ladder_editor/editor/LadderSelection.h"
#include "ladder_editor/editor/LadderViewGeometry.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/quiet_cell_input_host.h"

namespace {

QApplication* PasteApp() {
  static int argc = 1;
  static char name[] = "ladder_paste_fuzz";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return std::make_unique<QApplication>(argc, argv);
  }();
  return app.get();
}

// The catalogue is only read by a paste: one for all inputs.
appcmd_test::Catalogue& PasteCatalogue() {
  static appcmd_test::Catalogue catalogue;
  return catalogue;
}

class PasteMovesHost : public kv::LadderMovesHost {
 public:
  void ShowMessage(int) override {}
  void ShowText(const QString&) override {}
  void ShowError(const QString&) override {}
  bool CtrlDown() override { return false; }
  void ResetWindow(int clearSelection) override {
    if (clearSelection == 1 && sel != nullptr) sel->ClearSelectObjArray();
  }
  void RefreshRealViewLine(int full, int, int a1, int a2, int b1, int b2, int) override {
    for (const auto& [from, to] : {std::pair{a1, a2}, std::pair{b1, b2}}) {
      if (from < 0) continue;
      for (int l = std::max(from - 1, 0); l <= to + 1; ++l) box->RefreshRealNmemonic(l, 0);
    }
    if (full == 1)
      views->CreateWAInfoAllLines(width, 1);
    else
      views->RefreshUpdateViewLineInfo_Cmt(width, a1, a2, b1, b2);
  }
  void DeleteBand(QRect& range) override { range = QRect(); }
  void Repaint() override {}
  void UpdateViews(int, int) override {}

  kv::LadderSelection* sel = nullptr;
  CVRKLadderEntityContainer* box = nullptr;
  CVRKLadderCmtViewManager* views = nullptr;
  int width = 8;
};

// Two rungs on lines 2 and 3 (a contact, links and a coil; a contact and a
// coil), END on line 6, one view eight cells wide, and the editor's
// selection, cell input and moves bound to them.
struct PasteBench {
  PasteBench() {
    appcmd_test::Catalogue& cat = PasteCatalogue();
    box.SetAppCommand(&cat.cmd);
    box.SetDeviceContainer(&cat.c.map);
    box.SetRunBlockFlag(1);
    geo.workAreaWidth = 8;
    geo.marginLeft = 60;
    geo.clientWidth = 2000;
    geo.clientHeight = 2000;
    CVRKLadderCmtManager& grid = *box.GetDataCmt();
    const kv::testing::LadderDrawing d = kv::testing::DrawLadder(
        grid, 2, {QStringLiteral("C:X0001 - - - ~ O:Y0001"), QStringLiteral("C:X0002 ~ O:Y0002")});
    if (!d.ok || grid.AddEndAppCmd(6) != 1) Fail("the rungs cannot be drawn");
    for (const auto& [name, cell] : d.cells) {
      cell->SetParent(&box);
      CVRKDeviceEntity* e = cat.c.map.GetDeviceEntity(name, 1);
      if (e == nullptr) e = cat.c.map.GetDeviceEntity(name, 0);
      if (e != nullptr) cell->GetUsedDeviceEntity()->SetDeviceEntity(e);
    }
    grid.RefreshLineColNumber();
    box.SetEndLineNo(grid.GetEndLadderLineNo());
    box.GetLadderCmtNMManager()->AllRefreshRealNmemonic();
    views = std::make_unique<CVRKLadderCmtViewManager>(&box, nullptr);
    box.AddViewLineInfo(views.get());
    views->CreateWAInfoAllLines(geo.workAreaWidth, 1);
    sel.Bind(&box, views.get(), &geo);
    in.Bind(&box, views.get(), &geo, &sel, &cellHost, &armed, nullptr, nullptr);
    moves.Bind(&box, views.get(), &geo, &sel, &in, &host);
    host.sel = &sel;
    host.box = &box;
    host.views = views.get();
    box.GetUndoManager()->SetUndoCount(50);
  }
  ~PasteBench() { box.RemoveViewLineInfo(views.get()); }
  PasteBench(const PasteBench&) = delete;
  PasteBench& operator=(const PasteBench&) = delete;

  [[noreturn]] static void Fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    __builtin_trap();
  }
  int Row(int line) const {
    for (int r = 0; r < views->GetLineSize(); ++r)
      if (views->GetAt(r)->m_nLineNo == line) return r;
    return -1;
  }

  CVRKLadderEntityContainer box;
  std::unique_ptr<CVRKLadderCmtViewManager> views;
  kv::LadderViewGeometry geo;
  kv::LadderSelection sel;
  kv::testing::QuietCellInputHost cellHost;
  std::unique_ptr<CDiagramEntity> armed;
  kv::LadderEditState state;
  kv::LadderCellInput in{state};
  PasteMovesHost host;
  kv::LadderMoves moves{state};
  kv::LadderPaste paste{moves};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  PasteApp();
  kv::fuzz::ladder::setUp();
  PasteBench b;
  b.state.insertMode = data[0] & 1;
  // The editor's own image of the two rungs gives the clipboard format.
  b.sel.m_anchorLine = b.Row(2);
  b.sel.m_anchorCol = 0;
  b.sel.m_curLine = b.Row(3);
  b.sel.m_curCol = 3;
  b.sel.SelectObjArray(1);
  b.paste.CopyLadder();
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  if (copied == nullptr || copied->formats().isEmpty()) PasteBench::Fail("the copy put nothing on the clipboard");
  const QString format = copied->formats().value(0);
  QByteArray image;
  if ((data[0] & 2) != 0) {
    image = copied->data(format);
    for (size_t i = 3; i + 1 < size && !image.isEmpty(); i += 2)
      image[static_cast<qsizetype>(data[i] % static_cast<size_t>(image.size()))] = static_cast<char>(data[i + 1]);
  } else {
    image = QByteArray(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(size - 3));
  }
  auto* mime = new QMimeData;
  mime->setData(format, image);
  QGuiApplication::clipboard()->setMimeData(mime);
  b.sel.m_anchorLine = b.sel.m_curLine = data[1] % 12;
  b.sel.m_anchorCol = b.sel.m_curCol = data[2] % 10;
  b.paste.PasteLadder(QPoint(0, 0));
  for (int l = 0; l < 20; ++l) {
    const CVRKLadderCmtLine* line = b.box.GetDataCmt()->GetCmtLine(l);
    if (line == nullptr || line->GetSize() != 40) PasteBench::Fail("a line lost its 40 slots");
  }
  if (b.box.GetSelectArray().GetSize() != 0) PasteBench::Fail("a selection was left behind");
  if (b.box.GetUndoManager()->GetPending() != nullptr) PasteBench::Fail("an undo record was left open");
  return 0;
}
