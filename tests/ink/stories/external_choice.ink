EXTERNAL ext()
* [Ask {ext()}] -> END
