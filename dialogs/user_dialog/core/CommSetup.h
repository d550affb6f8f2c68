#pragma once
// The communication setup as the settings dialogs keep it: the stored kind,
// the serial port settings and the Ethernet settings in the application
// profile's section "COMMUNICATION_SETUP", and the lists the serial page
// offers. No widgets here.

#include <QString>
#include <QStringList>

#include <array>

#include "platform/settings.h"

namespace kv::userdlg {

inline const QString kSetupSection = QStringLiteral("COMMUNICATION_SETUP");

// The kind radios, numbered as the dialog numbers them.
enum class CommKind : int { None = -1, Ethernet = 0, Usb = 1, Serial = 2 };

// "ETHERNET", "USB", "SERIAL"; anything else (the empty text included) is None.
CommKind kindFromText(const QString& text);
QString kindText(CommKind kind);
// COMM_KIND of the profile; None when absent or unknown, where the
// program talks to the controller simulated inside it.
CommKind storedKind(const kv::Profile& profile);
// Whether the kind reaches the controller simulated inside the program:
// every kind but Ethernet and serial (the program has no USB transport).
bool usesBuiltInController(CommKind kind);

struct ListEntry {
  const char* text;
  int value;
};

// "COM1" to "COM32".
QStringList serialPorts();
// The speeds in the order the list shows them.
QStringList serialSpeeds();
inline constexpr std::array<ListEntry, 3> kParityEntries{{{"NONE", 0}, {"ODD", 1}, {"EVEN", 2}}};
inline constexpr std::array<ListEntry, 2> kStopBitEntries{{{"1", 0}, {"2", 2}}};

// The serial settings as read when the page opens.
struct StoredSerial {
  QString port = QStringLiteral("COM1");
  QString baudRate = QStringLiteral("115200");
  int parity = 0;
  int stopBits = 0;

  static StoredSerial read(const kv::Profile& profile);
  // The list rows that show the stored codes: parity 1 ODD, 2 EVEN, any
  // other NONE; stop bits non-zero "2", zero "1".
  int parityRow() const;
  int stopBitRow() const;
};

// What the serial page has chosen; a null text means no row is selected.
struct SerialChoice {
  QString port;
  QString baudRate;
  int parity = 0;
  int stopBits = 0;
};

// Writes each key whose value differs from what was read, in the order
// COMPORT, BAUDRATE, PARITY, STOPBIT. With no port chosen nothing is
// written; with no speed chosen only the port is.
void writeSerial(const kv::Profile& profile, const StoredSerial& read, const SerialChoice& chosen);

// The Ethernet settings.
struct StoredEthernet {
  QString address = QStringLiteral("0.0.0.0");
  QString port = QStringLiteral("10000");
  bool sSeries = false;

  static StoredEthernet read(const kv::Profile& profile);
  // ETHERNET, ETHERNET_PORT and S-SERIES.
  void write(const kv::Profile& profile) const;
};

// IPv4 addresses as dotted text, host byte order.
QString dottedAddress(quint32 address);

}  // namespace kv::userdlg
