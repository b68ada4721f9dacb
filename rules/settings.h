// The war's settings as the setup screen offers them: income per building and day limits.
#pragma once

constexpr int incomeChoiceCount = 5;
constexpr int incomeChoices[incomeChoiceCount] = {1000, 1500, 2000, 3000, 3500};
// 0: no limit, the war goes on until a castle falls.
constexpr int dayLimitChoiceCount = 6;
constexpr int dayLimitChoices[dayLimitChoiceCount] = {0, 30, 50, 75, 100, 150};
