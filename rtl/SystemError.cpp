#include "rtl/SystemError.h"

#include <cerrno>

namespace rtl {

std::string SystemErrorText(int error) {
    switch (error) {
    // Files and folders.
    case ENOENT: return "нет такого файла";
    case EISDIR: return "это папка, а не файл";
    case ENOTDIR: return "часть пути не является папкой";
    case EACCES:
    case EPERM: return "нет прав доступа";
    case EEXIST: return "файл уже есть";
    case ENOTEMPTY: return "папка не пуста";
    case EROFS: return "диск доступен только для чтения";
    case ENOSPC: return "на диске нет места";
    case EDQUOT: return "превышена дисковая квота";
    case EFBIG: return "файл слишком большой";
    case ELOOP: return "слишком много символических ссылок подряд";
    case ENAMETOOLONG: return "слишком длинное имя файла";
    case ETXTBSY: return "файл занят: он выполняется";
    case EXDEV: return "файлы на разных дисках";
    case EMLINK: return "слишком много ссылок на файл";
    case ESTALE: return "файл на сетевом диске больше не доступен";
    case EOVERFLOW: return "значение слишком велико";
    case ESPIPE: return "в канале нельзя перейти к месту в файле";
    // Devices, pipes and sockets.
    case EIO: return "ошибка ввода-вывода";
    case ENXIO:
    case ENODEV: return "устройство недоступно";
    case EBADF: return "файл не открыт";
    case EPIPE: return "читающая сторона закрыла канал";
    case ECONNRESET: return "соединение разорвано другой стороной";
    case ECONNREFUSED: return "в соединении отказано";
    case ENOTCONN: return "нет соединения";
    case ETIMEDOUT: return "время ожидания истекло";
    case ENOTTY: return "это не терминал";
    case ENOTSOCK: return "это не сокет";
    // Resources and limits.
    case ENOMEM: return "недостаточно памяти";
    case EAGAIN: return "ресурс временно недоступен: не хватает памяти или процессов";
    case EMFILE: return "слишком много открытых файлов";
    case ENFILE: return "слишком много открытых файлов в системе";
    case E2BIG: return "слишком длинный список аргументов";
    case ENOEXEC: return "файл нельзя выполнить: это не программа";
    case ECHILD: return "нет такого дочернего процесса";
    case ESRCH: return "нет такого процесса";
    case EDEADLK: return "взаимная блокировка";
    // Calls that could not be made.
    case EINTR: return "прервано сигналом";
    case EINVAL: return "недопустимое значение";
    case ERANGE: return "значение вне допустимых границ";
    case EFAULT: return "неверный адрес";
    case ENOSYS:
    case EOPNOTSUPP: return "не поддерживается системой";
    case EBUSY: return "устройство или ресурс занят";
    case EILSEQ: return "недопустимая последовательность байтов";
    default: return "системная ошибка " + std::to_string(error);
    }
}

} // namespace rtl
