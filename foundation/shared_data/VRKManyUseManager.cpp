/*
 * Holds the command list in memory and mirrors it in a file of back-to-back records. Add and
 * Delete change the list first, write the whole file through SaveList, and undo the list change if
 * that fails. DeleteAll works the other way round, removing the file before it empties the list.
 */
#include "foundation/shared_data/VRKManyUseManager.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#include "foundation/shared_data/VRKFileDirUtility.h"
#include "platform/paths.h"

CVRKManyUseManager::CVRKManyUseManager()
    : filePath_(CVRKFileDirUtility().GetExeModuleDirectory() + QLatin1String(kFileName)) {}

CVRKManyUseManager::CVRKManyUseManager(const QString& filePath) : filePath_(filePath) {}

CVRKManyUseCommand* CVRKManyUseManager::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return commands_[static_cast<size_t>(index)].get();
}

// Existing entries are not cleared, so a second call would list the file's commands twice.
int CVRKManyUseManager::Load() {
  QFile file(kv::resolvePath(filePath_));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray data = file.readAll();
  const QByteArrayView view(data);
  const qsizetype step = CVRKManyUseCommand::kRecordSize;
  // The bound admits whole records only: a file of 100 bytes yields those at 0 and 34, since 68 +
  // 34 exceeds 100.
  for (qsizetype offset = 0; offset + step <= view.size(); offset += step) {
    auto command = std::make_unique<CVRKManyUseCommand>();
    command->ParsingBinToData(view.sliced(offset, step));
    commands_.push_back(std::move(command));
  }
  return 1;
}

int CVRKManyUseManager::SaveList(const std::vector<std::unique_ptr<CVRKManyUseCommand>>& list) const {
  QByteArray data;
  data.reserve(static_cast<qsizetype>(list.size()) * CVRKManyUseCommand::kRecordSize);
  QByteArray record;
  for (const auto& command : list) {
    command->MakeDataToBin(record);
    data.append(record);
  }
  // Written aside and put in place only when complete, so a failed write
  // leaves the old file as it was.
  QSaveFile file(kv::resolvePath(filePath_));
  if (!file.open(QIODevice::WriteOnly)) return 0;
  // A short write counts as failure; cancelling discards the temporary file, and the old one
  // stays.
  if (file.write(data) != data.size()) {
    file.cancelWriting();
    return 0;
  }
  return file.commit() ? 1 : 0;
}

int CVRKManyUseManager::Save() const { return SaveList(commands_); }

int CVRKManyUseManager::Add(int id, const QString& name) {
  commands_.push_back(std::make_unique<CVRKManyUseCommand>(id, name));
  if (SaveList(commands_) == 0) {
    // The new command is the last element, so popping it restores the former list.
    commands_.pop_back();
    return 0;
  }
  return 1;
}

int CVRKManyUseManager::IsManyUseCommand(int id) const {
  return std::any_of(commands_.begin(), commands_.end(),
                     [id](const auto& command) { return command->GetCommandID() == id; })
             ? 1
             : 0;
}

int CVRKManyUseManager::Delete(int id) {
  const auto found = std::find_if(commands_.begin(), commands_.end(),
                                  [id](const auto& command) { return command->GetCommandID() == id; });
  if (found == commands_.end()) return 0;
  // The position is kept as an index because the erase invalidates the iterator, and a failed save
  // needs it to put the command back in its old place.
  const auto index = found - commands_.begin();
  std::unique_ptr<CVRKManyUseCommand> removed = std::move(*found);
  commands_.erase(found);
  if (SaveList(commands_) == 0) {
    commands_.insert(commands_.begin() + index, std::move(removed));
    return 0;
  }
  return 1;
}

int CVRKManyUseManager::DeleteAll() {
  const QString path = kv::resolvePath(filePath_);
  const QFileInfo info(path);
  // The link test catches a symbolic link whose target is gone: exists() is false for it, yet
  // there is still an entry to remove.
  if ((info.exists() || info.isSymLink()) && !QFile::remove(path)) return 0;
  commands_.clear();
  return 1;
}
