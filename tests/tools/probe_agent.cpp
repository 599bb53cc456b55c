// probe_agent.dll: loaded by the probe into another process to describe a
// font or an icon that only that process can read (see probe_agent.h).
#include "tests/tools/probe_agent.h"

extern "C" __declspec(dllexport) DWORD WINAPI DescribeObject(LPVOID parameter) {
  return probe::DescribeObjectHere(*static_cast<probe::AgentRequest*>(parameter)) ? 1 : 0;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
