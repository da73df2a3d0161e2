/*
 * Checks the Russian wording that rtl::SystemErrorText gives for errno values: first a sweep over
 * the numbers 0 to 133, then exact texts for a few rows.
 */
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "rtl/SystemError.h"

// Every error number the system has is said in Russian: no Latin letter, never strerror's text.
TEST(SystemError, EveryErrorNumberIsSaidInRussian) {
    for (int error = 0; error < 134; ++error) {
        const std::string text = rtl::SystemErrorText(error);
        EXPECT_FALSE(text.empty()) << error;
        EXPECT_EQ(text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
                  std::string::npos)
            << error << ": " << text;
    }
    // The last row lies outside the sweep: a number with no wording of its own comes back in
    // decimal inside a general phrase, so the text still tells which error it was.
    const struct {
        int error;
        const char* text;
    } rows[] = {
        {EAGAIN, "ресурс временно недоступен: не хватает памяти или процессов"},
        {EMFILE, "слишком много открытых файлов"},
        {EROFS, "диск доступен только для чтения"},
        {EPIPE, "читающая сторона закрыла канал"},
        {ENOSPC, "на диске нет места"},
        {4095, "системная ошибка 4095"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(rtl::SystemErrorText(row.error), row.text) << std::strerror(row.error);
}
