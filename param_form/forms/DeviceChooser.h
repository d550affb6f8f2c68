#pragma once
// Picking one device of the project's device map: the pages and forms that
// need a device call kv::chooseDevice, which runs "Select the device"
// (CVRKDlgDevice) modally. Tests install a scripted chooser in its place
// (param_form/testing/device_chooser_fake.h).

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CVRKDeviceContainer;
class QWidget;

namespace kv {

// Allowed kind symbols (empty: every kind), bit mode (1 bit, 0 word), the
// map (not owned) and the initial device text; the chosen device's name, or
// none when the dialog was cancelled.
using DeviceChooser = std::function<std::optional<QString>(QWidget* parent, const QStringList& allowedKinds,
                                                           int bitMode, CVRKDeviceContainer* map,
                                                           const QString& text)>;

std::optional<QString> chooseDevice(QWidget* parent, const QStringList& allowedKinds, int bitMode,
                                    CVRKDeviceContainer* map, const QString& text);

// Replaces the chooser and returns the previous one; an empty chooser
// restores the dialog.
DeviceChooser setDeviceChooser(DeviceChooser chooser);

}  // namespace kv
