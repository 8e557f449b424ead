// The date arithmetic of uiTools: the calendar, the main menu and the gift box
// decide "a new day" with it. It sits with the player data, which needs it, and
// uiTools (the screens' helpers) inherits it, so every call keeps its uiTools:: name.
#pragma once
#include "game/data/uiDataTime.h"

class uiToolsDate {
public:
    // Local wall-clock time now (seconds resolution).
    static MyDate getcurrTime();
    // Days since 1 January of year 1 (proleptic Gregorian), that day being 0.
    static int GetAbsDays(const MyDate& date);
    static int GetAbsDays(int year, int month, int day);
    // Seconds since midnight.
    static int GetAbsSecs(const MyDate& date);
    // Stores today's day number into uiData::lastAllDays (the gift box's day mark).
    static void getNextDayId();
};
