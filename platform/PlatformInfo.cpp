// PlatformInfo.cpp — keeps the platform library non-empty until its services arrive.
namespace tessarin_platform {
int kPlatformLibraryMarker = 0;
}
