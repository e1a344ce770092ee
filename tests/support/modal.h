// Answers a modal window of the program from inside its own event loop.
#pragma once
#include <functional>

// Before the call that shows a modal window: `act` runs from the toolkit's event loop,
// again and again every few milliseconds until it returns true (it returns false while
// the window it waits for is not shown yet). If it has not returned true after
// `seconds`, or if the modal window it answered is still open `seconds` later, the test
// fails and that window is closed, so the test cannot hang.
void WhenShown(std::function<bool()> act, double seconds = 5);
