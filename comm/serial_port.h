#pragma once
// What a serial connection needs from the application profile: the device
// file a port name stands for, the port settings, and the one-line reason
// a port cannot be opened.

#include <QSerialPort>
#include <QString>

namespace kv {
class Profile;
}

namespace kv::comm {

// The device file of a port name: a name beginning with "/" is used as it
// is; "COMn" (n from 1, any letter case) is looked up in the profile's
// COMPORT_MAP section under "COMn", else it is /dev/ttyS<n-1>. Anything
// else, empty included, gives an empty path.
QString portPath(const QString& name, const kv::Profile& profile);

struct PortSettings {
  QString name;  // as stored (COMPORT)
  QString path;  // the device file; empty when the name is not valid
  qint32 baudRate = 115200;
  QSerialPort::Parity parity = QSerialPort::NoParity;
  QSerialPort::StopBits stopBits = QSerialPort::OneStop;
  QSerialPort::DataBits dataBits = QSerialPort::Data8;
  QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
  // The first stored value that is not valid (the port name or the rate);
  // empty when all are.
  QString invalidValue;
  bool invalid = false;
};

// COMMUNICATION_SETUP's COMPORT, BAUDRATE, PARITY and STOPBIT, read whole.
PortSettings readPortSettings(const kv::Profile& profile);

enum class OpenFailure { Missing, Forbidden, Busy, Invalid, Other };

// The line the user reads when a port cannot be opened. `group` is the
// device file's group (Forbidden), `detail` the value (Invalid) or the
// port's error text (Other).
QString openFailureText(OpenFailure kind, const QString& name, const QString& path, const QString& group,
                        const QString& detail);

}  // namespace kv::comm
