/*
 * Asks for one device, either through an installed callback or, when there is none, through the
 * modal dialog.
 */
#include "param_form/forms/DeviceChooser.h"

#include <utility>

#include "param_form/forms/VRKDlgDevice.h"

namespace kv {

namespace {

std::optional<QString> RunDialog(QWidget* parent, const QStringList& allowedKinds, int bitMode,
                                 CVRKDeviceContainer* map, const QString& text) {
  CVRKDlgDevice dialog(parent);
  dialog.InitDeviceDlg(allowedKinds, bitMode, map, text);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.GetDeviceName();
}

DeviceChooser& Installed() {
  // Built on first use, so a chooser can be installed even during static initialisation.
  static DeviceChooser chooser;
  return chooser;
}

}  // namespace

std::optional<QString> chooseDevice(QWidget* parent, const QStringList& allowedKinds, int bitMode,
                                    CVRKDeviceContainer* map, const QString& text) {
  // An empty std::function tests false, which selects the dialog.
  if (Installed()) return Installed()(parent, allowedKinds, bitMode, map, text);
  return RunDialog(parent, allowedKinds, bitMode, map, text);
}

// Handing back the previous chooser lets the caller reinstall it afterwards.
DeviceChooser setDeviceChooser(DeviceChooser chooser) { return std::exchange(Installed(), std::move(chooser)); }

}  // namespace kv
