@echo off
rem The demo's small program on Windows: greets the person named by its first argument.
rem It writes the greeting and its arguments into a text file and opens that.
set "name=%~1"
if "%name%"=="" set "name=friend"
set "file=%TEMP%\autorun-demo-greeting.txt"
> "%file%" echo Hello, %name%!
>> "%file%" echo.
>> "%file%" echo The autorun demo menu started %~f0
>> "%file%" echo in the folder %CD% with these arguments: %*
start "" "%file%"
