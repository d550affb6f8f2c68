#pragma once
// The USB page of the communication kind dialog (17020): nothing to set.

#include <QWidget>

class CVRKUSBSetDialog : public QWidget {
 public:
  explicit CVRKUSBSetDialog(QWidget* parent = nullptr);
};
