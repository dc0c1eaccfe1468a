<?php
// File 5 opened in one go with the others.
class Opened5
{
    public function name()
    {
        return "opened 5";
    }
}
