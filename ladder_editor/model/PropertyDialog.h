#pragma once
// How a ladder cell runs its property dialog.
//
// A cell holds no dialog object: a program has up to 320,000 cells and the
// model also runs without a GUI. Each kind records the number of its dialog
// template (9000 contacts and coils, 9010 instruction boxes, 9020 user
// functions; link pieces none). When a cell's properties are asked for, the
// cell gets a dialog for its template from the factory that the editors
// register here, hands it the edit context, runs it modally and gives back its
// exit code. Without a factory, without a template, or while a dialog is open
// for the cell, nothing is shown and the answer is 2 (cancelled).

#include <memory>

class CDiagramEntity;
class CObArray;
class CVRKDeviceContainer;
class CVRKUserFuncEntity;
class QWidget;

class PropertyDialog {
 public:
  virtual ~PropertyDialog() = default;

  // Binds the dialog to the cell it edits.
  virtual void SetEntity(CDiagramEntity* cell) = 0;
  // What the next run works with: the template, the parent window, the
  // program's device map (null without a container), the array that receives
  // the new cells, the user function chosen, a second array and whether a new
  // cell is entered (1) or an existing one modified (0).
  virtual void SetEditContext(unsigned int templateId, QWidget* parent, CVRKDeviceContainer* deviceMap,
                              CObArray* cells, CVRKUserFuncEntity** function, CObArray* second, int isNew) = 0;
  // Runs the dialog; 1 when the output array holds new cells, 2 otherwise.
  virtual int DoModal() = 0;
  // The cell's rectangle changed while the dialog is open.
  virtual void SetValues() = 0;
};

class PropertyDialogFactory {
 public:
  virtual ~PropertyDialogFactory() = default;
  // A new dialog for the template, or null when the factory has none.
  virtual std::unique_ptr<PropertyDialog> CreatePropertyDialog(unsigned int templateId) = 0;
};

// Installs the process-wide factory (null removes it) and returns the one it
// replaces. GUI thread only.
std::unique_ptr<PropertyDialogFactory> SetPropertyDialogFactory(std::unique_ptr<PropertyDialogFactory> factory);
PropertyDialogFactory* GetPropertyDialogFactory();
