/*
 * Converts between Unix time and 100 ns file-time ticks, and turns a file time into local date or
 * time text. Formatting shifts the ticks to the Unix epoch, floors them to whole seconds, breaks
 * them down with localtime_r and prints them through a temporary locale object. The output is
 * cleared first, so a failed call leaves it empty.
 */
#include "platform/os/QVOSTime.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <langinfo.h>
#include <locale.h>

namespace
{
// Floor division: times before 1970 give negative seconds with a non-negative remainder.
int64_t FloorDivide(int64_t inValue, int64_t inDivisor)
{
    // C++ division rounds toward zero, so a negative remainder needs one step down: -1 / 10000000
    // gives 0 with remainder -1, and the result is -1.
    int64_t quotient = inValue / inDivisor;
    if ((inValue % inDivisor) < 0)
        --quotient;
    return quotient;
}

// The locale's time-of-day form with the seconds (and the separator before them) taken out:
// "%H:%M:%S" -> "%H:%M", "%I:%M:%S %p" -> "%I:%M %p".
std::string RemoveSeconds(locale_t inLocale)
{
    std::string form = nl_langinfo_l(T_FMT, inLocale);
    std::string expanded;
    for (size_t i = 0; i < form.size(); ++i)
    {
        // First pass: the composite %T and %r are spelled out, because their seconds could not be
        // cut while hidden inside one conversion. Other conversions are copied as a pair.
        if (form[i] == '%' && i + 1 < form.size())
        {
            const char kind = form[i + 1];
            if (kind == 'T')
                expanded += "%H:%M:%S";
            else if (kind == 'r')
            {
                const char* ampm = nl_langinfo_l(T_FMT_AMPM, inLocale);
                expanded += (ampm && *ampm) ? ampm : "%I:%M:%S %p";
            }
            else
                expanded.append(form, i, 2);
            ++i;
        }
        else
            expanded += form[i];
    }

    std::string result;
    for (size_t i = 0; i < expanded.size(); ++i)
    {
        // Second pass: in "%I:%M:%S %p" the result is "%I:%M:" when %S is met; the last colon goes
        // and " %p" follows. In "%M%S" the M belongs to a conversion, so it stays.
        if (expanded[i] == '%' && i + 1 < expanded.size())
        {
            if (expanded[i + 1] == 'S')
            {
                // Drop a one-character separator written just before the seconds.
                if (!result.empty() && result.back() != '%' &&
                    (result.size() < 2 || result[result.size() - 2] != '%'))
                    result.pop_back();
                ++i;
                continue;
            }
            result.append(expanded, i, 2);
            ++i;
        }
        else
            result += expanded[i];
    }
    return result.empty() ? std::string("%H:%M") : result;
}
} // namespace

int64_t QVOSGetSystemFileTime()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return QVOSFileTimeFromUnix(now.tv_sec, now.tv_nsec);
}

int64_t QVOSFileTimeFromUnix(int64_t inSeconds, int64_t inNanoseconds)
{
    // Nanoseconds below a full tick are cut: 199 ns adds 1 tick.
    return QV_OS_UNIX_EPOCH_TICKS + inSeconds * QV_OS_TICKS_PER_SECOND + inNanoseconds / 100;
}

int QVOSFormatLocalFileTime(int64_t inFileTime, QVOSTimeText inForm, std::string& outText)
{
    outText.clear();
    // Below this the shift to the Unix epoch would overflow.
    if (inFileTime < INT64_MIN + QV_OS_UNIX_EPOCH_TICKS)
        return EOVERFLOW;
    const time_t seconds = static_cast<time_t>(FloorDivide(inFileTime - QV_OS_UNIX_EPOCH_TICKS, QV_OS_TICKS_PER_SECOND));
    tm local;
    // Cleared so that an older error is not reported as this call's.
    errno = 0;
    if (!localtime_r(&seconds, &local))
        return errno ? errno : EOVERFLOW;

    // The user's locale from the environment; the process-wide locale stays "C".
    locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (!locale)
        locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    if (!locale)
        return errno ? errno : ENOMEM;

    // The form is copied into a string because nl_langinfo_l's text belongs to the locale, which
    // is freed before the function returns.
    const std::string form = inForm == QVOSTimeText::QV_OS_SHORT_DATE ? std::string(nl_langinfo_l(D_FMT, locale))
                                                                        : RemoveSeconds(locale);
    char buffer[256];
    const size_t length = strftime_l(buffer, sizeof(buffer), form.c_str(), &local, locale);
    freelocale(locale);
    if (length == 0)
        return ERANGE;
    outText.assign(buffer, length);
    return 0;
}
