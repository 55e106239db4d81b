#pragma once
// The settings mode of a window kind's views (the suspension views: basic or advanced pages).

enum class ViewMode : int { Basic = 0, Advanced = 1, All = 2 };
