/*
 * Sends MCI-style requests to CD drive drivers and turns result codes into Russian text. An open
 * picks a drive, asks its driver to accept, and enters the device under a new id in a table shared
 * by the process. Later requests find the driver and context by that id, work on a copy of the
 * context and store it back; a close removes the entry. One mutex guards the entries and the id
 * counter.
 */
#include "drives/mci.h"

#include <cctype>
#include <map>
#include <memory>
#include <mutex>

#include "drives/cdaudiodriver.h"
#include "drives/drivetable.h"

namespace sorvo::drives {
namespace {

// Shared ownership of the driver lets a request already running finish on it after another thread
// has erased this entry.
struct OpenDevice {
  DeviceContext context;
  char letter = 0;
  std::shared_ptr<CdAudioDriver> driver;
};

// The open devices of this process. Requests come from the window thread, but the lock keeps the
// table sound should a worker ever ask.
class DeviceTable {
 public:
  static DeviceTable& Instance() {
    static DeviceTable table;
    return table;
  }

  // Without MCI_OPEN_ELEMENT the first letter of the drive table is taken. wDeviceID is written
  // only on success.
  MCIERROR Open(std::uint32_t flags, MCI_OPEN_PARMS* p) {
    if (p == nullptr) return MCIERR_MISSING_PARAMETER;
    if ((flags & MCI_OPEN_TYPE) != 0 && !EqualsNoCase(p->lpstrDeviceType, "CDAudio")) {
      return MCIERR_INVALID_DEVICE_NAME;
    }
    char letter = 0;
    if ((flags & MCI_OPEN_ELEMENT) != 0) {
      letter = DriveLetterOf(p->lpstrElementName);
      if (letter == 0) return MCIERR_INVALID_DEVICE_NAME;
    } else {
      const auto letters = DriveTable::Instance().Letters();
      if (letters.empty()) return MCIERR_INVALID_DEVICE_NAME;
      letter = letters.front();
    }
    auto driver = DriveTable::Instance().Driver(letter);
    if (!driver) return MCIERR_INVALID_DEVICE_NAME;

    const std::lock_guard lock(mutex_);
    // A drive has at most one open device here: a second open fails until the first is closed,
    // even with MCI_OPEN_SHAREABLE in flags.
    for (const auto& [id, device] : devices_) {
      if (device.driver == driver) return MCIERR_MUST_USE_SHAREABLE;
    }
    OpenDevice device{DeviceContext{nextId_, MCI_FORMAT_MSF}, letter, driver};
    // The lock stays held here, so no other open can take the driver between the check above and
    // the emplace below. The mutex is not recursive: a driver must not come back into this table
    // from this call. An error leaves the table and nextId_ as they were.
    if (const MCIERROR error = driver->Send(device.context, MCI_OPEN, flags, p); error != 0) {
      return error;
    }
    p->wDeviceID = nextId_;
    devices_.emplace(nextId_, std::move(device));
    ++nextId_;
    return MCIERR_NO_ERROR;
  }

  MCIERROR Send(MCIDEVICEID id, std::uint32_t command, std::uint32_t flags,
                const MciParams& params) {
    std::shared_ptr<CdAudioDriver> driver;
    DeviceContext context;
    {
      const std::lock_guard lock(mutex_);
      const auto it = devices_.find(id);
      if (it == devices_.end()) return MCIERR_INVALID_DEVICE_ID;
      driver = it->second.driver;
      context = it->second.context;
    }
    // The driver works without the lock, since a request may wait for the drive, and on a copy
    // of the context: the table's entry may be closed meanwhile. What the request changed (the
    // time format) is stored back while the device is still open.
    const MCIERROR error = driver->Send(context, command, flags, params);
    const std::lock_guard lock(mutex_);
    // Looked up again, since the first iterator may dangle: another thread can close the device
    // while the lock is free.
    const auto it = devices_.find(id);
    if (it != devices_.end()) {
      // A close drops the entry even when the driver answered an error, so the id is dead either
      // way.
      if (command == MCI_CLOSE) {
        devices_.erase(it);
      } else {
        it->second.context = context;
      }
    }
    return error;
  }

 private:
  static bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i]))) {
        return false;
      }
    }
    return true;
  }

  // "D:" or "D:\" names drive D; anything else names no drive.
  static char DriveLetterOf(const std::string& element) {
    // "d:" and "d:/" both give 'D'; "D" and "D:\music" fail on their length.
    if (element.size() < 2 || element.size() > 3) return 0;
    if (!std::isalpha(static_cast<unsigned char>(element[0])) || element[1] != ':') return 0;
    if (element.size() == 3 && element[2] != '\\' && element[2] != '/') return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(element[0])));
  }

  std::mutex mutex_;
  std::map<MCIDEVICEID, OpenDevice> devices_;
  // Counts up and does not go back on a close, so a late request with a closed id does not reach a
  // newer device.
  MCIDEVICEID nextId_ = 1;
};

const std::map<MCIERROR, const char*>& ErrorTexts() {
  static const std::map<MCIERROR, const char*> texts = {
      {MCIERR_INVALID_DEVICE_ID, "Неверный идентификатор устройства."},
      {MCIERR_UNRECOGNIZED_COMMAND, "Команда не распознана устройством."},
      {MCIERR_HARDWARE,
       "Ошибка оборудования устройства. Проверьте, что диск вставлен и привод "
       "исправен."},
      {MCIERR_INVALID_DEVICE_NAME, "Указанное устройство не открыто или не распознано."},
      {MCIERR_OUT_OF_MEMORY, "Недостаточно памяти для выполнения операции."},
      {MCIERR_DEVICE_OPEN, "Устройство уже открыто."},
      {MCIERR_CANNOT_LOAD_DRIVER, "Не удалось загрузить драйвер устройства."},
      {MCIERR_UNSUPPORTED_FUNCTION, "Устройство не поддерживает эту операцию."},
      {MCIERR_MISSING_PARAMETER, "Не указан обязательный параметр команды."},
      {MCIERR_DEVICE_NOT_READY, "Устройство не готово. Проверьте, что диск вставлен."},
      {MCIERR_FLAGS_NOT_COMPATIBLE, "Указаны несовместимые параметры команды."},
      {MCIERR_BAD_TIME_FORMAT, "Неверный формат времени."},
      {MCIERR_OUTOFRANGE, "Указанное значение выходит за допустимые пределы."},
      {MCIERR_PARAM_OVERFLOW, "Буфер для ответа устройства слишком мал."},
      {MCIERR_NONAPPLICABLE_FUNCTION, "Операция неприменима в текущем состоянии устройства."},
      {MCIERR_MUST_USE_SHAREABLE, "Устройство уже используется. Закройте его и повторите."},
      {MCIERR_AUDIO_OUTPUT,
       "Не удалось открыть звуковое устройство для воспроизведения. "
       "Проверьте, что звуковая карта или звуковой сервер доступны."},
      {MCIERR_READ_FAILED, "Не удалось прочитать звуковые данные с диска."},
  };
  return texts;
}

// Cuts UTF-8 text to at most maxChars characters.
std::string CutUtf8(const std::string& text, std::size_t maxChars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character; any other byte starts one. With maxChars 1,
    // "Не" (four bytes) is cut at i = 2, where the second character starts, leaving the two whole
    // bytes of "Н".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == maxChars) return text.substr(0, i);
      ++chars;
    }
  }
  return text;
}

}  // namespace

MCIERROR mciSendCommand(MCIDEVICEID device, std::uint32_t command, std::uint32_t flags,
                        MciParams params) {
  if (command == MCI_OPEN) {
    // A record of another type gives null here, which Open answers with MCIERR_MISSING_PARAMETER.
    // The device argument is ignored, as no id exists yet.
    auto* const* open = std::get_if<MCI_OPEN_PARMS*>(&params);
    return DeviceTable::Instance().Open(flags, open ? *open : nullptr);
  }
  return DeviceTable::Instance().Send(device, command, flags, params);
}

bool mciGetErrorString(MCIERROR error, std::string& text, std::size_t bufferSize) {
  const auto& texts = ErrorTexts();
  const auto it = texts.find(error);
  const std::string full =
      it != texts.end() ? std::string(it->second)
                        : "Неизвестная ошибка устройства (код " + std::to_string(error) + ").";
  // Size 0 is handled apart because bufferSize - 1 would wrap to the largest size_t and cut
  // nothing.
  text = bufferSize == 0 ? std::string() : CutUtf8(full, bufferSize - 1);
  return it != texts.end();
}

}  // namespace sorvo::drives
