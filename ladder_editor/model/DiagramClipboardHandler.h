#pragma once
// Cut, copy and paste of ladder cells.
//
// A ladder selection travels through the system clipboard as its clipboard
// image (CVRKLadderAnal::MakeBin) under one private MIME type, the same in
// every handler and every running copy of the program, so cells can be
// pasted into another project or another copy. The handler also keeps a
// list of cloned cells for the plain copy and paste of a container's flat
// cell list.
//
// The main program makes one CVRKLadderClipboardHandler for the whole
// application and hands it to every program container; a container without
// one uses a CDiagramClipboardHandler of its own.
//
// GUI thread only; without a GUI application there is no clipboard and the
// clipboard operations do nothing.

#include <QString>

#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/ObjArray.h"

class CDiagramEntity;
class CDiagramEntityContainer;
class CVRKLadderCmtViewManager;
class CVRKSelectObjArray;
class CVRKSelectObjArrayEx;

class CDiagramClipboardHandler : public CObject {
 public:
  // The private clipboard format, standing for the registered name
  // "VRK_CLIPBOARDFORMAT".
  static constexpr const char* kClipboardFormat = "application/x-vrk-clipboardformat";

  CDiagramClipboardHandler();
  ~CDiagramClipboardHandler() override;
  CDiagramClipboardHandler(const CDiagramClipboardHandler&) = delete;
  CDiagramClipboardHandler& operator=(const CDiagramClipboardHandler&) = delete;

  // The clone list holds a clone of the cell, selected and moved by 10
  // units right and down.
  virtual void Copy(CDiagramEntity* cell);
  virtual void CopyLadder(CDiagramEntityContainer* container, CVRKLadderCmtViewManager* views,
                          CVRKSelectObjArray* selection);
  // Adds a clone of every held clone to the container, each group of them
  // under a new group number; the held clones stay.
  virtual void Paste(CDiagramEntityContainer* container);
  virtual void PasteLadder(CDiagramEntityContainer* container, CVRKLadderCmtViewManager* views,
                           CVRKSelectObjArrayEx* selection);
  // Puts the image of the selection on the clipboard; nothing when the
  // image holds no item.
  virtual void CopyToClipboard(CDiagramEntityContainer* container, CVRKLadderCmtViewManager* views,
                               CVRKSelectObjArray* selection);
  // Appends the records of the clipboard image to the selection, the cells
  // given the container as parent and their operands bound to its device
  // map. Nothing without data in the private format.
  virtual void PasteFromClipboard(CDiagramEntityContainer* container, CVRKLadderCmtViewManager* views,
                                  CVRKSelectObjArrayEx* selection);
  // 1 when the clipboard holds data in the private format.
  virtual int CheckPasteLadder(CDiagramEntityContainer* container, CVRKLadderCmtViewManager* views);
  virtual void CopyAllSelected(CDiagramEntityContainer* container, CVRKLadderCmtViewManager* views,
                               CVRKSelectObjArray* selection);
  // The clone list holds a clone of every selected cell of the container's
  // cell list, with the cell's group.
  virtual void CopyAllSelected(CDiagramEntityContainer* container);
  virtual int ObjectsInPaste() const { return m_paste.GetSize(); }
  // Deletes the held clones, last first.
  virtual void ClearPaste();
  virtual CObArray* GetPaste() { return &m_paste; }

  QString GetClipboardFormat() const { return m_strFormat; }

 private:
  CObjArray m_paste;
  QString m_strFormat;
};

// The application's handler: its plain Paste adds nothing.
class CVRKLadderClipboardHandler : public CDiagramClipboardHandler {
 public:
  CVRKLadderClipboardHandler() = default;
  ~CVRKLadderClipboardHandler() override;

  void Copy(CDiagramEntity* cell) override;
  void Paste(CDiagramEntityContainer*) override {}
  void CopyAllSelected(CDiagramEntityContainer* container) override;
  using CDiagramClipboardHandler::CopyAllSelected;
};
