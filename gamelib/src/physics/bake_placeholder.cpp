// Physics baking lands here.
namespace gamelib {}
