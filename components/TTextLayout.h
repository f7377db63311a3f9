#pragma once

// Vertical placement of a text label's lines.
enum TTextLayout { tlTop, tlCenter, tlBottom };
