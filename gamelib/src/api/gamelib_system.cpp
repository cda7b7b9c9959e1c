// The library's lifetime, window mode, drawing target, frame calls and input.
#include <string>
#include <utility>

#include "api/library_state.h"
#include "core/log.h"
#include "gamelib/GameLib.h"
#include "targets/window_target.h"

using namespace gamelib;

// Brings the library up and down and runs its frames, all through the one LibraryState that
// Library() returns. A non-null session marks the library as started: the calls below test it
// first and, without it, return -1, or 0 bits for input. Starting takes the lock, then the log,
// then the session, and a refused session undoes them in reverse. Queued models are flushed before
// the target is rebound, cleared or presented, so they land in the picture they were submitted
// for. A session whose graphics did not start is kept, and ChangeWindowMode can start them later.
int InitGameLib() {
  LibraryState& library = Library();
  if (library.session) return 0;
  std::string why;
  bool heldByAnother = false;
  library.lock = AcquireSingleInstanceLock(why, heldByAnother);
  if (heldByAnother) {
    // Another copy runs: leave its log file alone and make no window.
    LogLine("GameLib not started: " + why);
    return -1;
  }
  OpenLogFile("Log.txt");
  LogLine("GameLib starting");
  if (!library.lock) LogLine("running without the one-copy check: " + why);
  auto frames = std::make_unique<WindowTarget>(library.renderSettings);
  // The raw pointer is taken before std::move hands the frames over to PlatformSession::Open; it
  // must not outlive the session.
  library.frames = frames.get();
  library.session =
      PlatformSession::Open(kWindowCaption, kScreenWidth, kScreenHeight, std::move(frames), why);
  if (!library.session) {
    library.frames = nullptr;
    LogLine("GameLib not started: " + why);
    CloseLogFile();
    library.lock.reset();
    return -1;
  }
  library.camera = DefaultCamera(kScreenWidth, kScreenHeight);
  library.bakes = std::make_unique<BakeScheduler>();
  // Until the first picture shows, loading has the cores: bakes give only their frames 0.
  library.bakes->HoldWorkAhead(true);
  StartRenderer(library);
  return library.session->GraphicsRunning() ? 0 : -1;
}

int EndGameLib() {
  LibraryState& library = Library();
  if (!library.session) return -1;
  // The order matters: the renderer and the GPU copies go while the session still holds their
  // context, and the log closes after its last line is written.
  StopRenderer(library);
  library.bakes.reset();  // stops the bakes still running before their models go
  library.models.Clear();
  library.session.reset();
  library.frames = nullptr;
  library.missingRendererLogged = false;
  LogLine("GameLib ended");
  CloseLogFile();
  library.lock.reset();
  return 0;
}

int ChangeWindowMode(int windowed) {
  LibraryState& library = Library();
  if (!library.session) return -1;
  const bool hadGraphics = library.session->GraphicsRunning();
  const bool running = library.session->SwitchWindowMode(windowed != 0);
  LogLine(windowed != 0 ? "window mode: window" : "window mode: full screen");
  // Graphics that only now started need a renderer and every model's GPU copy.
  if (running && !hadGraphics) StartRenderer(library);
  return running ? 0 : -1;
}

int SelectDrawTarget(int target) {
  LibraryState& library = Library();
  if (!library.session || !library.session->GraphicsRunning()) return -1;
  if (target != kDrawTargetBackBuffer) return -1;
  FlushScene(library);
  library.session->BindDrawTarget();
  library.camera = DefaultCamera(library.session->ScreenWidth(), library.session->ScreenHeight());
  return 0;
}

int PumpMessages() {
  LibraryState& library = Library();
  if (!library.session) return -1;
  return library.session->Pump() ? 0 : -1;
}

int ClearDrawTarget() {
  LibraryState& library = Library();
  if (!library.session || !library.session->GraphicsRunning()) return -1;
  FlushScene(library);
  library.session->ClearDrawTarget();
  return 0;
}

int PresentFrame() {
  LibraryState& library = Library();
  if (!library.session) return -1;
  FlushScene(library);
  // The depth changes are taken after the flush, so that they cover this frame's models, and
  // handed over before Present.
  if (library.renderer) library.frames->SetDepthChanges(library.renderer->TakeDepthChanges());
  library.session->Present();
  library.bakes->HoldWorkAhead(false);
  return library.session->GraphicsRunning() ? 0 : -1;
}

int ReadInputState(int source) {
  LibraryState& library = Library();
  if (!library.session) return 0;
  library.session->WaitWhileInactive();
  return library.session->InputBits(source);
}
