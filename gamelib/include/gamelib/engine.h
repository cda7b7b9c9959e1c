// The engine: the library's C++ interface for programs that load, animate and draw models
// themselves (tools, players, renderers of whole scenes).
//
// What it does: reads PMD/PMX models with the VMD motions found beside them and VMD motions on
// their own; plays motions on a model (physics baked in on worker threads ahead of the play
// head); poses the model at any time; samples a motion's camera and light keys; draws posed
// models with a camera and a light into a drawing target and hands the picture back.
//
//   gamelib::engine::Engine engine;                          // the bake workers
//   auto model = gamelib::engine::Model::Load("stage/character.pmx");
//   if (!model) return Fail(model.Error());
//   gamelib::engine::Actor dancer(engine, *model);
//   if (auto motion = model->MotionBeside(0)) dancer.Attach(*motion);   // bake starts here
//   auto view = gamelib::engine::HeadlessView::Create(1920, 1080);      // a GL context
//   for (float frame = 0; frame <= dancer.TotalFrames(); ++frame) {
//     dancer.PoseAt(frame);                                  // waits for the bake to get there
//     gamelib::engine::SceneModel models[] = {{&dancer}};
//     auto picture = view->Draw({models, camera});            // PixelImage, top row first
//   }
//
// How: Model and Motion are shared, read-only values (copies are cheap and refer to the same
// data). An Actor is one instance of a model with its own attached motions and pose; copies of
// an actor share the motions and their bakes and pose on their own. Failures come back as a
// Status or Result holding a message that names the file and what is wrong with it; the library's
// log carries the details.
//
// Threads: Model, Motion and Engine may be used from any thread. An Actor belongs to one thread
// at a time. A HeadlessView belongs to the thread that created it (its GL context is current
// there); the actors it draws must not be posed meanwhile. Bakes run on the Engine's workers,
// which last as long as the Engine or an Actor made with it.
//
// What it does not do: edit or write files, blend motions by weight (GameLib.h's animation
// slots do), or open windows: drawing into a window comes with the platform's targets.
// Coordinates are the files' own: left-handed, +Y up, one unit about 8 cm; times are in motion
// frames (30 per second).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "gamelib/pixel_image.h"

namespace gamelib::engine {

// How the library's own code reaches what the classes below hide.
struct EngineAccess;

// --- Outcomes ------------------------------------------------------------------------------

// Success, or a failure with a message for people.
class Status {
 public:
  Status() = default;
  static Status Failure(std::string message) { return Status(std::move(message)); }
  bool Ok() const { return !failed_; }
  explicit operator bool() const { return Ok(); }
  const std::string& Error() const { return message_; }

 private:
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}
  bool failed_ = false;
  std::string message_;
};

// A value, or the failure that kept it from being made.
template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}           // NOLINT: a value converts to its result
  Result(Status failure) : state_(std::move(failure)) {}  // NOLINT: so does a failed Status
  bool Ok() const { return state_.index() == 0; }
  explicit operator bool() const { return Ok(); }
  // Only when Ok().
  T& operator*() { return std::get<0>(state_); }
  const T& operator*() const { return std::get<0>(state_); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }
  // Empty when Ok().
  const std::string& Error() const {
    static const std::string kNone;
    return Ok() ? kNone : std::get<1>(state_).Error();
  }

 private:
  std::variant<T, Status> state_;
};

// --- Plain values --------------------------------------------------------------------------

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bool operator==(const Vec3&) const = default;
};

struct Quat {  // a unit quaternion
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;
  bool operator==(const Quat&) const = default;
};

struct Color {  // linear 0 .. 1, straight (not premultiplied) alpha
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
  bool operator==(const Color&) const = default;
};

// A perspective (or orthographic) camera looking from `eye` at `target` with `up` towards the
// top of the picture. Depth runs from `nearDistance` (0) to `farDistance` (1). An orthographic
// camera shows the height a perspective one shows at the target's distance.
struct Camera {
  Vec3 eye{0.0f, 10.0f, -30.0f};
  Vec3 target{0.0f, 10.0f, 0.0f};
  Vec3 up{0.0f, 1.0f, 0.0f};
  float fieldOfViewY = 1.04719755f;  // radians, vertical
  bool orthographic = false;
  float nearDistance = 1.0f;
  float farDistance = 1000.0f;
};

// The scene's one directional light.
struct Light {
  Vec3 color{154.0f / 255.0f, 154.0f / 255.0f, 154.0f / 255.0f};
  Vec3 direction{-0.5f, -1.0f, 0.5f};  // from the light towards the scene, any length
  bool operator==(const Light&) const = default;
};

// --- Files ---------------------------------------------------------------------------------

enum class FileKind : uint8_t { Unknown, Model, Motion };
// What a file holds (a PMD or PMX model, a VMD motion), told by its content. Fails when the file
// cannot be read.
Result<FileKind> IdentifyFile(const std::filesystem::path& file);

enum class ModelFormat : uint8_t { Pmd, Pmx };
enum class TextEncoding : uint8_t { ShiftJis, Utf16Le, Utf8 };

struct ModelSummary {
  std::filesystem::path file;  // as found on disk
  ModelFormat format = ModelFormat::Pmx;
  float version = 0.0f;
  TextEncoding encoding = TextEncoding::Utf16Le;
  int additionalUvs = 0;
  // PMX: the byte sizes of vertex, texture, material, bone, morph and rigid-body indices.
  std::optional<std::array<uint8_t, 6>> indexSizes;
  std::string name;
  std::string nameEnglish;
  size_t vertices = 0, indices = 0, textures = 0, materials = 0, bones = 0, ikChains = 0,
         morphs = 0, displayFrames = 0, rigidBodies = 0, joints = 0, softBodies = 0;
  // The motions beside the model, k = 0, 1, ...; an entry is empty when that file is unreadable.
  std::vector<std::optional<std::filesystem::path>> motionsBeside;
  std::vector<std::string> missingTextures;  // names as the model gives them; drawn white
};

// An IK chain by bone index (-1: the file names a bone the model lacks).
struct IkChain {
  int goal = -1;  // the IK bone
  int effector = -1;
  std::vector<int> links;  // in the file's order
};

class Motion;

// A model as loaded: its data, decoded textures and the motions beside it.
class Model {
 public:
  // Reads the model (PMD or PMX, told by its content), its textures and the motions beside it
  // (<name without extension>000*.vmd, 001, ...). A texture that cannot be read draws white; a
  // motion that cannot be read is logged and left out.
  static Result<Model> Load(const std::filesystem::path& file);

  ModelSummary Summary() const;
  std::vector<std::string> BoneNames() const;   // UTF-8
  std::vector<std::string> MorphNames() const;  // UTF-8
  std::vector<IkChain> IkChains() const;
  // Motion k beside the model; fails when there is none or it could not be read.
  size_t MotionsBeside() const;
  Result<Motion> MotionBeside(size_t k) const;

  struct Impl;

 private:
  friend struct EngineAccess;
  explicit Model(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

struct MotionSummary {
  std::filesystem::path file;
  bool oldHeader = false;  // the first version of the format
  std::string modelName;   // UTF-8
  uint32_t boneKeys = 0, morphKeys = 0, cameraKeys = 0, lightKeys = 0, selfShadowKeys = 0,
           propertyKeys = 0;
  size_t boneTracks = 0, morphTracks = 0;
  uint32_t totalFrames = 0;  // the last key's frame
};

// A VMD motion: bone, morph, camera, light, self-shadow and property keys.
class Motion {
 public:
  static Result<Motion> Load(const std::filesystem::path& file);

  MotionSummary Summary() const;
  float TotalFrames() const;

  bool HasCamera() const;
  uint32_t LastCameraFrame() const;  // 0 without camera keys
  // The camera at `frame`, with the clip range given (camera keys hold none).
  Camera CameraAt(float frame, float nearDistance, float farDistance) const;
  bool HasLight() const;
  // The light at `frame`, eased linearly between keys; the default light without light keys.
  Light LightAt(float frame) const;

  struct Impl;

 private:
  friend struct EngineAccess;
  explicit Motion(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

// --- Playing -------------------------------------------------------------------------------

// The bake workers. Every Actor made with an Engine bakes on it.
class Engine {
 public:
  // `bakeThreads`: at most this many workers; 0: one per usable core.
  explicit Engine(unsigned bakeThreads = 0);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  struct Impl;

 private:
  friend struct EngineAccess;
  std::shared_ptr<Impl> impl_;
};

struct AttachOptions {
  bool physics = true;  // bake the model's rigid bodies into the motions played
};

enum class BakeState : uint8_t {
  None,      // nothing to bake: no motion, no physics, or physics off
  Running,   // frames up to BakeProgress::framesReady are final
  Finished,  // every frame is final
  Diverged,  // the simulation blew up: the motions play without physics
};

struct BakeProgress {
  BakeState state = BakeState::None;
  float framesReady = 0.0f;  // the play head may reach this frame without waiting
  float totalFrames = 0.0f;
};

// A bone of a posed model, in model space.
struct BonePose {
  Vec3 position;
  Quat rotation;             // w >= 0
  bool ik = false;           // moved by an IK solver that is on at this time
  bool inheritance = false;  // takes rotation or translation from another bone
  bool physics = false;      // follows a baked rigid body
};

// One instance of a model: the motions attached to it, its pose and its place in the world.
class Actor {
 public:
  // In the rest pose, at the origin.
  Actor(const Engine& engine, const Model& model);
  // A copy shares the attached motions and their bakes, and poses on its own.
  Actor(const Actor& other);
  Actor& operator=(const Actor& other);
  Actor(Actor&&) noexcept;
  Actor& operator=(Actor&&) noexcept;
  ~Actor();

  // Adds `motion`: the attached motions play together at one time, a later one overriding an
  // earlier one on the bones and morphs both key (camera, light, self-shadow and property keys,
  // visibility and IK switches, come from the last motion that has keys of that kind). The model's
  // physics is baked into what now plays, ahead of the play head; the first frame is ready when
  // this returns. Fails, leaving what played, when the motion keys no bone or morph of the model.
  // `options` apply to all that plays from now on.
  Status Attach(const Motion& motion, AttachOptions options = {});
  // Plays the attached motions without physics from now on (as after a bake that diverged).
  void DropPhysics();

  BakeProgress Bake() const;
  // The last key of the attached motions (0 with none).
  float TotalFrames() const;

  // Poses the model at `frame` (held to 0 .. TotalFrames()), waiting for the bake to get there.
  void PoseAt(float frame);
  // The current pose: one entry per bone, per morph.
  std::span<const BonePose> Bones();
  std::span<const float> MorphWeights() const;

  Vec3 Position() const;
  void SetPosition(Vec3 position);
  const Model& GetModel() const;

  struct Impl;

 private:
  friend struct EngineAccess;
  std::unique_ptr<Impl> impl_;
};

// --- Drawing -------------------------------------------------------------------------------

struct SceneModel {
  const Actor* actor = nullptr;  // drawn in its current pose at its position
};

// What one picture shows. Models are drawn in order, each one's shadow falling on the others.
struct Scene {
  std::span<const SceneModel> models;
  Camera camera;
  Light light;
  Color background{0.0f, 0.0f, 0.0f, 1.0f};  // alpha 0 leaves the background transparent
};

// How a headless view smooths the pictures it draws.
enum class AntiAliasing : uint8_t {
  None,
  Edges,      // the edges of geometry, as the viewer draws them; textures stay as drawn
  Samples4,   // 2 x 2 samples a pixel averaged: every edge, texture and highlight; 4x the work
  Samples16,  // 4 x 4 samples a pixel; 16x the work
};

// A drawing target without a window: an offscreen OpenGL context of its own, current on the
// thread that creates it, drawing pictures of a fixed size with their edges smoothed.
class HeadlessView {
 public:
  // Fails when the system has no offscreen OpenGL 3.3 context (the log says why), or none that
  // holds the picture's samples.
  static Result<HeadlessView> Create(int width, int height,
                                     AntiAliasing antiAliasing = AntiAliasing::Edges);
  HeadlessView(HeadlessView&&) noexcept;
  HeadlessView& operator=(HeadlessView&&) noexcept;
  ~HeadlessView();

  int Width() const;
  int Height() const;
  // Puts the model's copy on the GPU now rather than at its first Draw. Fails when the model
  // does not fit the renderer.
  Status Prepare(const Model& model);
  // Draws the scene and reads the picture back: its light shades the models and casts their
  // shadows. Fails when a model does not fit the renderer, or the light has no direction.
  Result<PixelImage> Draw(const Scene& scene);

  struct Impl;

 private:
  friend struct EngineAccess;
  explicit HeadlessView(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// --- Process ---------------------------------------------------------------------------------

// How many cores this process may run on (at least 1).
size_t UsableCores();
// The command line as UTF-8 strings, whatever the system passed.
std::vector<std::string> CommandLine(int argc, char** argv);
// Paths to and from UTF-8 text.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);
// `bytes` as valid UTF-8, every invalid sequence replaced.
std::string ValidUtf8(std::string_view bytes);
// Creates (or empties) `file` for writing in binary, never through a link at its name, never
// waiting on a FIFO, and only as a regular file. nullptr with `error` ("cannot be created (why)",
// "is not a regular file") on failure.
std::FILE* CreateFileForWriting(const std::filesystem::path& file, std::string& error);
// Creates `file` for writing in binary only where nothing at all (not even a link) stands at its
// name, so that nothing is overwritten. nullptr with `error` ("already exists", "cannot be created
// (why)") on failure.
std::FILE* CreateNewFileForWriting(const std::filesystem::path& file, std::string& error);
// The folder holding the running program; an error when the system cannot tell.
Result<std::filesystem::path> ProgramFolder();
// Whether what the program prints goes to a console that closes with it (a Windows program
// started by a double-click), so that a message must also be shown in a box to be read.
bool ConsoleClosesWithProgram();
// A modal message box with an OK button; false when none can be shown (no desktop).
bool ShowMessageBox(std::string_view title, std::string_view message, bool isError);
// Whether the library's log lines also go to standard error (they do unless told otherwise).
void LogToStandardError(bool on);
// Sends the library's log lines to `file` (replacing what it held) instead. Fails, logging on as
// before, when the file cannot be made.
Status LogToFile(const std::filesystem::path& file);
// One line in the library's log, time-stamped like the library's own.
void Log(std::string_view line);

// While it lives, a Windows console shows what the program prints as UTF-8; at its end standard
// output and error are flushed and the console gets back the code page it had. Elsewhere it does
// nothing. Made first thing in main().
class Utf8Console {
 public:
  Utf8Console();
  ~Utf8Console();
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  unsigned previousCodePage_;
};

}  // namespace gamelib::engine
