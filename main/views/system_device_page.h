#pragma once
// The logic of the system-device monitor's page: which device kind and
// which 16 words (or double words) are shown, from the live value image or
// from the copy taken at a pause, in which number format; the page's words
// registered in the project's system-monitor list so that the main frame
// polls them. It writes the page to a GridSurface and tells its owner which
// controls are enabled; it has no widgets of its own.

#include <QString>

#include <memory>

class CVRKDataArray;
class CVRKDeviceContainer;
class CVRKDeviceGroup;

namespace kv {

class GridSurface;

class SystemDevicePage {
 public:
  // Number formats, by index of the "View Options :" list.
  enum Format { kUnsigned = 0, kHex = 1, kBinary = 2, kSigned = 3 };
  static constexpr int kEditLength = 16;

  // `grid` is not owned and outlives the page.
  explicit SystemDevicePage(GridSurface* surface);
  ~SystemDevicePage();
  SystemDevicePage(const SystemDevicePage&) = delete;
  SystemDevicePage& operator=(const SystemDevicePage&) = delete;

  // Links kept for the page's life (not owned); the list may be null.
  void SetDeviceContainer(CVRKDeviceContainer* map) { deviceContainer = map; }
  void SetMonitorList(CVRKDataArray* list) { monitorList = list; }
  CVRKDeviceContainer* GetDeviceContainer() const { return deviceContainer; }
  CVRKDataArray* GetMonitorList() const { return monitorList; }

  // Shows a device kind (null: none); a kind with the codes already shown
  // changes nothing; another starts at word 0, is registered and drawn.
  void SelectGroup(CVRKDeviceGroup* group);
  // A choice in the format list; the bit pattern turns double words off
  // while the box keeps its check.
  void ChooseFormat(int index);
  // The double-word box's new check; checking it in the bit-pattern format
  // returns the format to unsigned.
  void CheckDoubleWord(bool checked);
  void Run();
  // Freezes the shown values on a copy of the whole value image.
  void Pause();
  void PageBack();
  void PageForward();
  // Puts the page's words into the system-monitor list and flags it.
  void RegisterPage();
  // Draws the headers and values.
  void Refresh();
  // Empties the system-monitor list and flags it, so that the frame's next
  // collection drops the page.
  void Unregister();
  // The active cell becomes editable and is edited / becomes static again.
  void EditActiveCell();
  void ResetActiveCell();

  int GetViewOption() const { return viewOption; }
  int IsDoubleWord() const { return doubleWord; }
  bool IsDoubleWordChecked() const { return doubleWordChecked; }
  bool IsDoubleWordEnabled() const { return viewOption != kBinary; }
  int IsLive() const { return live; }
  int GetPageStart() const { return pageStart; }
  CVRKDeviceGroup* GetGroup() const { return group; }
  bool CanPageBack() const { return pageBackEnabled; }
  bool CanPageForward() const { return pageForwardEnabled; }

  // One value as the format shows it.
  static QString FormatValue(quint32 value, int format, int isDouble);
  // The header of a row starting at `address`.
  static QString RowHeader(const CVRKDeviceGroup& group, int address);

 private:
  quint32 Value(int address) const;
  int LastWord() const;

  GridSurface* grid;
  CVRKDeviceContainer* deviceContainer = nullptr;
  CVRKDataArray* monitorList = nullptr;
  CVRKDeviceGroup* group = nullptr;
  int wordCode = -1;
  int bitCode = -1;
  int viewOption = kUnsigned;
  int doubleWord = 0;
  bool doubleWordChecked = false;
  int pageStart = 0;
  int live = 1;
  bool pageBackEnabled = false;
  bool pageForwardEnabled = false;
  std::unique_ptr<quint16[]> snapshot;
};

}  // namespace kv
