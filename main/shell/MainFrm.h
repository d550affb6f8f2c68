#pragma once
// The application's main MDI window.

#include <QMainWindow>

class CLogoMdi;

class CMainFrame : public QMainWindow {
 public:
  explicit CMainFrame(QWidget* parent = nullptr);
  ~CMainFrame() override;

  CLogoMdi* logoWindow() const { return logo_; }

 private:
  CLogoMdi* logo_;  // owned by the window as its central widget
};
