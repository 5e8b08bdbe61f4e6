// SPDX-License-Identifier: MIT
// The window's sweep step on X11 against a minimal client (talvir_x11_column), side by
// side on one Xvfb in one run: the real program plots sin(x) at zoom 50 at scale 1 in a
// pty (standard input a terminal, as a user runs it) while the client puts a column
// every 100 ms. Over the same rounds of 30 steps the scheduler's CPU of each is read;
// then each is traced for 30 steps (strace -c) for its system calls per step.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "bench/map_watch.h"
#include "bench/measure.h"
#include "tests/support/process.h"
#include "tests/support/pty.h"
#include "tests/support/xvfb.h"

namespace {

constexpr const char* FunctionPrompt = "Inserire la funzione da disegnare";
constexpr const char* ZoomPrompt = "Inserire il fattore di zoom";
constexpr int TimeoutMs = 10000;
constexpr int SettleMs = 1000;
constexpr int Rounds = 7;
constexpr int RoundMs = 3000;           // 30 steps
constexpr int TracedMs = 3000;
constexpr double StepMs = 100;

std::string Program() {
  const char* other = std::getenv("TALVIR_MEASURED");
  return other && *other ? other : TALVIR_PROGRAM;
}

// CPU of all the threads of a live process in ns (the scheduler's counters).
double TaskCpuNs(pid_t pid) {
  double total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream file(task.path() / "schedstat");
    double ns = 0;
    if (file >> ns) total += ns;
  }
  return total;
}

// The system calls of a live process over ms, by name, per step (strace -c).
std::map<std::string, double> CallsPerStep(pid_t pid, int ms) {
  char path[] = "/tmp/talvir_calls_XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  const std::string command = "timeout -s INT " + std::to_string(ms / 1000.0) + " strace -c -f -p " +
                              std::to_string(pid) + " -o " + path + " 2>/dev/null";
  std::map<std::string, double> calls;
  if (std::system(command.c_str()) < 0) return calls;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    if (fields.size() < 5 || fields.back() == "total" || fields[3].find_first_not_of("0123456789") != std::string::npos)
      continue;
    calls[fields.back()] = std::stod(fields[3]) / (ms / StepMs);
  }
  unlink(path);
  return calls;
}

std::string CallsText(const std::map<std::string, double>& calls) {
  double total = 0;
  std::string text;
  for (const auto& [name, count] : calls) {
    total += count;
    char part[64];
    std::snprintf(part, sizeof part, "%s%s %.1f", text.empty() ? "" : ", ", name.c_str(), count);
    text += part;
  }
  char head[32];
  std::snprintf(head, sizeof head, "%.1f: ", total);
  return head + text;
}

std::string Us(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f us", value);
  return text;
}

bool StartPlot(const XServer& server, Display* watch, PtyChild& child) {
  return StartInPty(child, {{Program()}, EnvironmentFor(server)}) &&
         SendAndWait(child, "", FunctionPrompt, 1, TimeoutMs) &&
         SendAndWait(child, "sin(x)\r", ZoomPrompt, 1, TimeoutMs) &&
         (child.Pending += "50\r", PumpPtys({&child}, [&] { return child.Pending.empty(); }, TimeoutMs)) &&
         WaitForMap(watch, TimeoutMs) != 0;
}

bool StartClient(const XServer& server, Display* watch, Child& client) {
  return StartChild(client, ChildOptions{{TALVIR_X11_COLUMN}, EnvironmentFor(server), coPipe}) &&
         WaitForMap(watch, TimeoutMs) != 0;
}

// Rounds of 30 steps, both processes read over the same span.
void CompareRounds(pid_t program, pid_t client) {
  std::vector<double> programUs, clientUs, ratios;
  for (int round = 0; round < Rounds; ++round) {
    const double programStart = TaskCpuNs(program), clientStart = TaskCpuNs(client);
    std::this_thread::sleep_for(std::chrono::milliseconds(RoundMs));
    const double steps = RoundMs / StepMs;
    programUs.push_back((TaskCpuNs(program) - programStart) / 1e3 / steps);
    clientUs.push_back((TaskCpuNs(client) - clientStart) / 1e3 / steps);
    ratios.push_back(programUs.back() / clientUs.back());
  }
  const auto [pLow, pHigh] = std::minmax_element(programUs.begin(), programUs.end());
  const auto [cLow, cHigh] = std::minmax_element(clientUs.begin(), clientUs.end());
  Report("X11 step CPU, TALVIR", Us(Median(programUs)) + " (" + Us(*pLow) + " - " + Us(*pHigh) + ")");
  Report("X11 step CPU, minimal client", Us(Median(clientUs)) + " (" + Us(*cLow) + " - " + Us(*cHigh) + ")");
  char ratio[64];
  std::snprintf(ratio, sizeof ratio, "%.2f x (median of %d rounds of 30 steps)", Median(ratios), Rounds);
  Report("X11 step CPU, TALVIR / client", ratio);
}

}  // namespace

bool MeasureX11Step() {
  XServer server;
  if (!StartXvfb(server)) {
    std::fprintf(stderr, "no Xvfb\n");
    return false;
  }
  Display* watch = WatchMaps(server);
  PtyChild plot;
  Child client;
  const bool ok = watch && StartPlot(server, watch, plot) && StartClient(server, watch, client);
  if (ok) {
    std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
    CompareRounds(plot.Pid, client.Pid);
    Report("X11 step system calls, TALVIR", CallsText(CallsPerStep(plot.Pid, TracedMs)));
    Report("X11 step system calls, client", CallsText(CallsPerStep(client.Pid, TracedMs)));
  } else {
    std::fprintf(stderr, "the plot or the minimal client did not start\n");
  }
  KillPty(plot);
  if (client.Pid > 0) KillChild(client);
  if (watch) XCloseDisplay(watch);
  StopXvfb(server);
  return ok;
}
