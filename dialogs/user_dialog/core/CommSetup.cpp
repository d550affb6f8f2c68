/*
 * Translates between the profile's communication section and the values the settings pages work
 * with. Reading starts from a default-constructed struct and passes its initial values on as
 * fallbacks, so the defaults live in the struct definitions. The serial settings go back key by
 * key, compared with the copy read earlier, while the Ethernet settings are written as a whole.
 * The functions keep no state between calls; the caller holds the copy that was read.
 */
#include "dialogs/user_dialog/core/CommSetup.h"

namespace kv::userdlg {

namespace {
const QString kKind = QStringLiteral("COMM_KIND");
const QString kPort = QStringLiteral("COMPORT");
const QString kBaud = QStringLiteral("BAUDRATE");
const QString kParity = QStringLiteral("PARITY");
const QString kStop = QStringLiteral("STOPBIT");
const QString kEthernet = QStringLiteral("ETHERNET");
const QString kEthernetPort = QStringLiteral("ETHERNET_PORT");
const QString kSSeries = QStringLiteral("S-SERIES");
}  // namespace

// The comparison is exact, so "usb" or a padded "USB " gives None here. Callers with raw text have
// to normalise it first, as storedKind does.
CommKind kindFromText(const QString& text) {
  if (text == QLatin1String("ETHERNET")) return CommKind::Ethernet;
  if (text == QLatin1String("USB")) return CommKind::Usb;
  if (text == QLatin1String("SERIAL")) return CommKind::Serial;
  return CommKind::None;
}

QString kindText(CommKind kind) {
  switch (kind) {
    case CommKind::Ethernet: return QStringLiteral("ETHERNET");
    case CommKind::Usb: return QStringLiteral("USB");
    case CommKind::Serial: return QStringLiteral("SERIAL");
    case CommKind::None: break;
  }
  return QString();
}

// Trimming and upper-casing let a hand-edited value such as " usb " still count as Usb.
CommKind storedKind(const kv::Profile& profile) {
  return kindFromText(profile.readString(kSetupSection, kKind).trimmed().toUpper());
}

// Written as exclusions so that None counts as built-in along with Usb.
bool usesBuiltInController(CommKind kind) { return kind != CommKind::Ethernet && kind != CommKind::Serial; }

QStringList serialPorts() {
  QStringList ports;
  for (int n = 1; n <= 32; ++n) ports << QStringLiteral("COM%1").arg(n);
  return ports;
}

QStringList serialSpeeds() {
  static const int kSpeeds[] = {115200, 57600, 56000, 38400, 19200, 14400, 9600, 4800, 2400, 1200, 600, 300, 110};
  QStringList speeds;
  for (int s : kSpeeds) speeds << QString::number(s);
  return speeds;
}

StoredSerial StoredSerial::read(const kv::Profile& profile) {
  StoredSerial s;
  s.port = profile.readString(kSetupSection, kPort, s.port);
  s.baudRate = profile.readString(kSetupSection, kBaud, s.baudRate);
  s.parity = profile.readInt(kSetupSection, kParity, 0);
  s.stopBits = profile.readInt(kSetupSection, kStop, 0);
  return s;
}

// Gives a row of kParityEntries, not a code: a stored 7 shows row 0, NONE.
int StoredSerial::parityRow() const { return parity == 1 ? 1 : parity == 2 ? 2 : 0; }

// Row 1 carries the code 2, so a stored 1 also appears as "2", and OK then writes 2 because it
// differs from what was read.
int StoredSerial::stopBitRow() const { return stopBits != 0 ? 1 : 0; }

// The port is dealt with before the speed is tested, so a missing speed still lets a new port
// through but holds back parity and stop bits.
void writeSerial(const kv::Profile& profile, const StoredSerial& read, const SerialChoice& chosen) {
  if (chosen.port.isNull()) return;
  if (chosen.port != read.port) profile.writeString(kSetupSection, kPort, chosen.port);
  if (chosen.baudRate.isNull()) return;
  if (chosen.baudRate != read.baudRate) profile.writeString(kSetupSection, kBaud, chosen.baudRate);
  if (chosen.parity != read.parity) profile.writeInt(kSetupSection, kParity, chosen.parity);
  if (chosen.stopBits != read.stopBits) profile.writeInt(kSetupSection, kStop, chosen.stopBits);
}

StoredEthernet StoredEthernet::read(const kv::Profile& profile) {
  StoredEthernet e;
  e.address = profile.readString(kSetupSection, kEthernet, e.address);
  e.port = profile.readString(kSetupSection, kEthernetPort, e.port);
  e.sSeries = profile.readInt(kSetupSection, kSSeries, 0) != 0;
  return e;
}

void StoredEthernet::write(const kv::Profile& profile) const {
  profile.writeString(kSetupSection, kEthernet, address);
  profile.writeString(kSetupSection, kEthernetPort, port);
  profile.writeInt(kSetupSection, kSSeries, sSeries ? 1 : 0);
}

QString dottedAddress(quint32 address) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg(address >> 24)
      .arg((address >> 16) & 0xFF)
      .arg((address >> 8) & 0xFF)
      .arg(address & 0xFF);
}

}  // namespace kv::userdlg
