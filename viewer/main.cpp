// The viewer: one animated character on a stage, moved with the four directions, until its window
// is closed.
#include "frame_rules.h"
#include "gamelib/GameLib.h"
#include "gamelib/WinEntry.h"
#include "scene_objects.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // "那珂ver1.01/那珂ver1.0.1.pmd" in Shift-JIS.
  constexpr char kCharacterPath[] =
      "\x93\xDF\x89\xCF"
      "ver1.01/"
      "\x93\xDF\x89\xCF"
      "ver1.0.1.pmd";
  // "かぼちゃステージ/カボチャステージ(空セット）.pmx" in Shift-JIS: "(" is one byte, "）" two.
  constexpr char kStagePath[] =
      "\x82\xA9\x82\xDA\x82\xBF\x82\xE1\x83\x58\x83\x65\x81\x5B\x83\x57"
      "/"
      "\x83\x4A\x83\x7B\x83\x60\x83\x83\x83\x58\x83\x65\x81\x5B\x83\x57"
      "("
      "\x8B\xF3\x83\x5A\x83\x62\x83\x67\x81\x6A"
      ".pmx";
  // Counts bytes, not characters: 4 + 8 + 4 + 12 = 28 for the character and 16 + 1 + 16 + 1 + 10 +
  // 4 = 48 for the stage, each plus the terminating NUL.
  static_assert(sizeof(kCharacterPath) == 28 + 1 && sizeof(kStagePath) == 48 + 1);
  constexpr int kAnimIndex = 0;
  constexpr int kAnimSource = -1;
  constexpr int kNameCheck = 0;
  constexpr float kNear = 0.1f;
  constexpr float kFar = 10000.0f;
  constexpr double kMoveStep = 0.5;
  constexpr double kPlayStep = 0.4;
  constexpr int kInputSource = 0x1001;
  constexpr int kBackBuffer = -2;

  InitGameLib();
  ChangeWindowMode(1);
  SelectDrawTarget(kBackBuffer);
  AnimatedModel* character = new AnimatedModel(kCharacterPath, kAnimIndex, kAnimSource, kNameCheck);
  StageModel* stage = new StageModel(kStagePath);
  Camera* camera = new Camera;
  camera->SetDepthRange(kNear, kFar);
  camera->Place(MakeVector3(0.0f, 9.0f, -22.0f), MakeVector3(0.0f, 10.0f, 0.0f));
  float playTime = 0.0f;

  while (PumpMessages() == 0) {
    ClearDrawTarget();
    // Read before drawing and written back after the input is known, so a key press shows from the
    // next frame on.
    Vector3 position = ModelPosition(character->modelHandle);
    // Set before DrawModel, so that the character is drawn at this frame's play time.
    SetAnimationTime(character->modelHandle, character->attachIndex, playTime);
    DrawModel(stage->modelHandle);
    DrawModel(character->modelHandle);
    PresentFrame();
    const int input = ReadInputState(kInputSource);
    position = MoveByInput(position, input, kMoveStep);
    SetModelPosition(character->modelHandle, position);
    // With a total of 1.0 the time runs 0, 0.4, 0.8 and back to 0, as 1.2 is past the end. With a
    // total of -1.0 it stays at 0.
    playTime = AdvancePlayTime(playTime, kPlayStep, character->totalTime);
  }

  EndGameLib();
  return 0;
}
