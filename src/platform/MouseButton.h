#pragma once

// One name for the mouse's buttons from the system's events to the controls' handlers.
enum TMouseButton { mbLeft, mbRight, mbMiddle };
