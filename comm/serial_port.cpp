/*
 * Turns the stored communication values into a PortSettings and words the reasons a port cannot be
 * opened. readPortSettings gives a result even for bad values: it marks the first bad one and
 * leaves the default rate standing, and it is for the code that opens the port to look at the
 * invalid flag.
 */
#include "comm/serial_port.h"

#include <QRegularExpression>

#include "platform/settings.h"

namespace kv::comm {

namespace {
const QString kSetup = QStringLiteral("COMMUNICATION_SETUP");
}  // namespace

QString portPath(const QString& name, const kv::Profile& profile) {
  if (name.startsWith(QLatin1Char('/'))) return name;
  // Six digits at most, so the number fits an int, and no leading zero: "COM01" does not match and
  // gives an empty path.
  static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,5})$"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = com.match(name);
  if (!m.hasMatch()) return {};
  const int n = m.captured(1).toInt();
  // The key is built again from the number, so "com3" is looked up as "COM3".
  const QString mapped =
      profile.readString(QStringLiteral("COMPORT_MAP"), QStringLiteral("COM%1").arg(n)).trimmed();
  if (!mapped.isEmpty()) return mapped;
  // Numbering starts at 1 for COM names and at 0 for device files: COM3 becomes /dev/ttyS2.
  return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

namespace {
// A blank value counts as absent: clearing a key writes it empty.
QString readText(const kv::Profile& profile, const QString& key, const QString& fallback) {
  const QString value = profile.readString(kSetup, key).trimmed();
  return value.isEmpty() ? fallback : value;
}

}  // namespace

PortSettings readPortSettings(const kv::Profile& profile) {
  PortSettings s;
  s.name = readText(profile, QStringLiteral("COMPORT"), QStringLiteral("COM1"));
  s.path = portPath(s.name, profile);
  if (s.path.isEmpty()) {
    s.invalid = true;
    s.invalidValue = s.name;
  }
  const QString rate = readText(profile, QStringLiteral("BAUDRATE"), QStringLiteral("115200"));
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
  const int baud = digits.match(rate).hasMatch() ? rate.toInt() : 0;
  // Nine digits fit an int, but "0" passes the pattern and is turned away here. A bad port name
  // found earlier stays the reported value.
  if (baud > 0) {
    s.baudRate = baud;
  } else if (!s.invalid) {
    s.invalid = true;
    s.invalidValue = rate;
  }
  switch (profile.readInt(kSetup, QStringLiteral("PARITY"), 0)) {
    case 1: s.parity = QSerialPort::OddParity; break;
    case 2: s.parity = QSerialPort::EvenParity; break;
    default: s.parity = QSerialPort::NoParity; break;
  }
  // A stored 0 means one stop bit and every other number two.
  s.stopBits = profile.readInt(kSetup, QStringLiteral("STOPBIT"), 0) == 0 ? QSerialPort::OneStop : QSerialPort::TwoStop;
  return s;
}

QString openFailureText(OpenFailure kind, const QString& name, const QString& path, const QString& group,
                        const QString& detail) {
  switch (kind) {
    case OpenFailure::Missing: {
      // Shows both when they differ, as in "COM3 (/dev/ttyS2)", and the path alone when the name
      // adds nothing.
      const QString port = (name.isEmpty() || name == path) ? path : QStringLiteral("%1 (%2)").arg(name, path);
      return QStringLiteral(
                 "The serial port %1 does not exist. Check the port in the communication settings, or give the "
                 "device a COM name in the COMPORT_MAP section.")
          .arg(port);
    }
    case OpenFailure::Forbidden:
      return QStringLiteral(
                 "You may not use the serial port %1. Add your user to the group \"%2\", which owns the port, then "
                 "log in again.")
          .arg(path, group);
    case OpenFailure::Busy: return QStringLiteral("The serial port %1 is in use by another program.").arg(path);
    case OpenFailure::Invalid: return QStringLiteral("The serial port setting \"%1\" is not valid.").arg(detail);
    case OpenFailure::Other: break;
  }
  return QStringLiteral("The serial port %1 cannot be opened: %2").arg(path, detail);
}

}  // namespace kv::comm
