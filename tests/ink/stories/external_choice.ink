EXTERNAL ext(x)
* [Ask {ext("E")}] -> END
