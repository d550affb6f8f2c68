#pragma once
// The main frame's part of the system-device monitor: command 33039 "System
// Device", which replaces any monitor with a new one centred on the frame,
// the command's enabled state, and the destruction of the monitor when the
// frame closes or before the project it is bound to goes.
//
//   kv::SystemMonitorHost systemMonitor{this};          // a member of the frame
//   33039:          systemMonitor.Open(connection, activeProject);
//   its update:     enable(kv::SystemMonitorHost::IsCommandEnabled(activeProject, connection));
//   close:          systemMonitor.Close();
//   project going:  systemMonitor.ProjectClosing(project);

#include <QPointer>

// Complete for the QPointer member's conversions in every includer.
#include "main/views/VRKSystemDeviceMonitorDialog.h"

class CVRKCommManager;
class CVRKDocEntity;
class QWidget;

namespace kv {

class SystemMonitorHost {
 public:
  // `frame` is the main window (not owned): the monitor's parent and the
  // window it is centred on.
  explicit SystemMonitorHost(QWidget* frame) : frame_(frame) {}
  // Destroys the monitor.
  ~SystemMonitorHost();
  SystemMonitorHost(const SystemMonitorHost&) = delete;
  SystemMonitorHost& operator=(const SystemMonitorHost&) = delete;

  // With an active project while the connection monitors.
  static bool IsCommandEnabled(const CVRKDocEntity* activeProject, const CVRKCommManager* connection);
  // Destroys the previous monitor and shows a new one on the connection's
  // device map and the active project's system-monitor list (none without
  // an active project). Null when the command is not possible.
  CVRKSystemDeviceMonitorDialog* Open(CVRKCommManager* connection, CVRKDocEntity* activeProject);
  // Destroys the monitor, if any: its destruction empties the list it
  // registered its page in.
  void Close();
  // Destroys the monitor when it is bound to the project's device map or
  // system-monitor list; called before the project is closed or replaced.
  void ProjectClosing(const CVRKDocEntity* project);

  CVRKSystemDeviceMonitorDialog* Dialog() const { return dialog_; }

 private:
  QWidget* frame_;
  // Owned: deleted by Close() and the destructor (the pointer also clears
  // itself should the frame delete its child first).
  QPointer<CVRKSystemDeviceMonitorDialog> dialog_;
};

}  // namespace kv
