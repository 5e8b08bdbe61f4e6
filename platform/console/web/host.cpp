// SPDX-License-Identifier: MIT
// The calls into the page (see host.h): each asks the object the page handed to the
// module as `talvirHost`.
#include "platform/console/web/host.h"

#include <emscripten.h>

// An awaited import has a name of its own (EM_ASYNC_JS), so the wait that the other
// files call wraps it.
EM_ASYNC_JS(int, PageWait, (int timeoutMs, int watchInput, int watchScreen, int resizesSeen), {
  return await Module.talvirHost.wait(timeoutMs, watchInput !== 0, watchScreen !== 0, resizesSeen);
});

int TalvirHostWait(int timeoutMs, int watchInput, int watchScreen, int resizesSeen) {
  return PageWait(timeoutMs, watchInput, watchScreen, resizesSeen);
}

EM_JS(int, TalvirHostInputReady, (), { return Module.talvirHost.inputReady(); });

EM_JS(void, TalvirHostDropInput, (), { Module.talvirHost.dropInput(); });

EM_JS(int, TalvirHostColumns, (), { return Module.talvirHost.columns(); });

EM_JS(int, TalvirHostResizes, (), { return Module.talvirHost.resizes(); });
