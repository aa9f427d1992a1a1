#pragma once

namespace velmora::host {

// Starts a new instance of this executable with this process's command line. The new instance
// learns this process's id from its environment and waits for it to end before it starts, so it
// does not take itself for a second instance.
bool relaunchAfterExit();

// In a relaunched instance: waits (at most 30 s) until the instance that relaunched it ended.
// Does nothing in a normal start.
void waitForRelaunchingInstance();

}  // namespace velmora::host
