#pragma once
// A serial port that hands what it receives to a window: the port the
// firmware download talks through. The port is opened and read on a thread
// of its own; every chunk of received bytes is posted to the notification
// window as UM_COMPORT_RECEIVED (1524), a message that owns the bytes
// (WindowMessageEvent::data(); lParam is their count). Nothing else is
// posted.
//
//   CVRKComport port;
//   port.SetNotifyWindow(dialog);
//   port.Create(nullptr, 4096, 4096);
//   if (port.Open("COM1", 115200, 2, 8, 0, 1)) port.Send(frame.constData(), frame.size());

#include <QString>

#include <memory>

class QObject;

class CVRKComport {
 public:
  CVRKComport();
  ~CVRKComport();
  CVRKComport(const CVRKComport&) = delete;
  CVRKComport& operator=(const CVRKComport&) = delete;

  // The window received bytes are posted to (not owned; may go first).
  void SetNotifyWindow(QObject* window);
  // Sizes of the buffers; a non-null window replaces the notification
  // window. Returns 1.
  int Create(QObject* window, int receiveSize, int sendSize);
  // Opens the port. `name` resolves as for the serial link: a name
  // beginning with "/" is a device file, "COMn" goes through the profile's
  // COMPORT_MAP, else /dev/ttyS<n-1>. `parity` and `stopBits` are the
  // profile's codes (parity 0 none, 1 odd, 2 even; stop bits 0 one, 2 two);
  // `notify` 1 posts the received bytes. Returns 1 when open, else 0 (with
  // ErrorText()).
  int Open(const QString& name, quint32 baudRate, quint8 parity, quint8 dataBits, quint8 stopBits, int notify);
  // Queues the bytes for the port; from any thread. Returns the count
  // queued (0 when the port is not open).
  int Send(const char* bytes, int count);
  void Close();
  bool IsOpen() const;
  // Whether the other end has gone (a hang-up) or the port is not open.
  bool HasEnded() const;
  // Why the last Open failed, one line for the user.
  QString ErrorText() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};
