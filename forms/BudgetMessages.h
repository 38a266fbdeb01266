#pragma once
// The message boxes of the budget window: their captions and the messages
// that more than one place shows.

#include <string>

// Warnings, with an exclamation mark: what keeps an action from going on or
// what it could not do ("操作确认").
extern const char* const SConfirmCaption;
// The delete question and results ("提示信息").
extern const char* const SInfoCaption;

extern const char* const SReadFailed;  // followed by the database's error
extern const char* const SUnitUnknown;

// "读取预算数据失败：" and the database's error.
void ShowReadFailed(const std::string& error);
// The current unit is not one of pubdept: nothing can be confirmed.
void ShowUnitUnknown();
