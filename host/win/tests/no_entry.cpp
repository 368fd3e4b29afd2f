// A valid library that lacks the application's entry point.
extern "C" __declspec(dllexport) int velmora_something_else()
{
    return 0;
}
