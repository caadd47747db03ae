{"name": "UiBlurFilter"}
