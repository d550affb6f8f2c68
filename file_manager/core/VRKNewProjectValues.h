#pragma once
// The values a new project's property is filled from: what the new-project
// dialog (VRKProjectInfoDlg.h) decides, or what FileMGR_ProjectCreate sets
// without a dialog. Widget-free (VRKFileManagerCore).

#include <QString>

class CVRKProjectProperty;

// What the property of a new project is filled from.
struct CVRKNewProjectValues {
  int seriesCode = 0;
  int typeCode = 0;
  QString seriesName;
  QString typeName;
  QString deviceInfoPath;
  QString writtenDate;
  QString writer;
  QString company;
  QString comment;
  QString title;
  int language = 0;

  // Version "VT VER1.00", no path or file name, then the values above;
  // spare stays as it is.
  void FillProperty(CVRKProjectProperty& property) const;
};
