// Draws a bot chart into a PNG file (SDL_ttf for the text, our PNG encoder).
#pragma once
#include <string>

#include "game/bot/BotReport.h"

// false with *error set when the font or the file cannot be used.
bool writeChartPng(const Chart& chart, const std::string& path, const std::string& font, std::string* error);
