{"name": "UiText"}
