#pragma once

#include <string>

#include "date_time.h"

namespace velmora::app::TimeExt {

// How long ago a card changed: "3小时前", "12分钟前", "刚刚" (or "8秒前" when seconds count), and
// from ten hours on its date: "MM/dd" this year, else "yyyy/MM/dd".
std::string timeText(DateTime time, bool ignoreSecond = true);
std::string timeText(DateTime time, DateTime now, bool ignoreSecond = true);

// A card's target date: "M月d日" this year, else "yyyy年M月d日", then the short weekday ("周二"),
// then " HH:mm" unless the time is midnight.
std::string dateTimeText(DateTime time);
std::string dateTimeText(DateTime time, DateTime now);

}  // namespace velmora::app::TimeExt
